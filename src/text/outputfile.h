// OutputFile: writes an output file so that it either appears complete or
// not at all. Bytes go through a large buffer to an OutputTarget, which
// keeps the new file out of sight until Commit() puts it in place (and
// writes a device or pipe at the path directly). Any failure (the folder
// is missing, the disk is full, the target is a directory) throws
// "cannot write the file <path>", and nothing that was not committed is
// left when the OutputFile goes away.
//
// Once an output fills its buffer, the full buffers are written on a
// thread of its own (BackgroundWriter) while the next one fills; small
// outputs never start it, and where no thread can be had the buffers are
// written in turn as before.
#ifndef TALVEX_TEXT_OUTPUTFILE_H_
#define TALVEX_TEXT_OUTPUTFILE_H_

#include <cstddef>
#include <memory>

#include "api/outputtarget.h"
#include "text/backgroundwriter.h"
#include "text/str.h"

class OutputFile {
 public:
  // Prepares the target; throws when it cannot.
  explicit OutputFile(const Str& path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  void Write(const char* data, size_t size);
  void Write(const Str& text) { Write(text.GetChars(), static_cast<size_t>(text.GetLength())); }
  // Room for up to `size` bytes (no more than kMaxReserve) at the end of
  // the output, for a writer that renders in place: it writes there and
  // then calls Advance with the number of bytes it wrote. Throws as Write.
  static constexpr size_t kMaxReserve = size_t{1} << 16;
  char* Reserve(size_t size);
  void Advance(size_t written) { used_ += written; }
  // Writes out everything given so far and waits for it, so that Commit
  // has only to put the file in place. Throws as Write.
  void WriteOut();
  void Commit();
  // Whether nothing is at the path before Commit: the output is a new file
  // out of sight (not a device or pipe written directly), so dropping the
  // OutputFile takes every byte back.
  bool Hidden() const { return target_.Hidden(); }

 private:
  [[noreturn]] void Fail();
  // Writes the buffer out, or hands it to the background writer unless
  // this is the `last` one.
  void Flush(bool last);
  // Waits for the background write under way, if any.
  void WaitForBackground();
  void StartBackground() noexcept;

  Str path_;
  OutputTarget target_;
  std::unique_ptr<char[]> buffer_;  // being filled
  size_t used_ = 0;
  bool closed_ = false;  // committed or failed: no more writes
  bool tried_background_ = false;
  std::unique_ptr<char[]> spare_;  // the buffer being written in the background
  // Declared last, so that it ends (and stops using target_ and spare_)
  // first.
  std::unique_ptr<BackgroundWriter> background_;
};

#endif  // TALVEX_TEXT_OUTPUTFILE_H_
