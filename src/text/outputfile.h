// OutputFile: writes an output file so that it either appears complete or
// not at all. Bytes go through a large buffer to an OutputTarget, which
// keeps the new file out of sight until Commit() puts it in place (and
// writes a device or pipe at the path directly). Any failure (the folder
// is missing, the disk is full, the target is a directory) throws
// "cannot write the file <path>", and nothing that was not committed is
// left when the OutputFile goes away.
#ifndef TALVEX_TEXT_OUTPUTFILE_H_
#define TALVEX_TEXT_OUTPUTFILE_H_

#include <cstddef>
#include <memory>

#include "api/outputtarget.h"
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
  void Commit();

 private:
  [[noreturn]] void Fail();
  void Flush();

  Str path_;
  OutputTarget target_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  bool closed_ = false;  // committed or failed: no more writes
};

#endif  // TALVEX_TEXT_OUTPUTFILE_H_
