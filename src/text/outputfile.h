// OutputFile: writes an output file so that it either appears complete or
// not at all. Bytes go to a temporary file beside the target through a large
// buffer; Commit() flushes, closes and renames it over the target. Any
// failure (the folder is missing, the disk is full, the target is a
// directory) throws "cannot write the file <path>", and a file that was not
// committed is removed when the OutputFile goes away.
#ifndef TALVEX_TEXT_OUTPUTFILE_H_
#define TALVEX_TEXT_OUTPUTFILE_H_

#include <cstddef>
#include <cstdio>

#include "text/str.h"

class OutputFile {
 public:
  // Creates the temporary file; throws when it cannot.
  explicit OutputFile(const Str& path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  void Write(const char* data, size_t size);
  void Write(const Str& text) { Write(text.GetChars(), static_cast<size_t>(text.GetLength())); }
  void Commit();

 private:
  [[noreturn]] void Fail();
  void Flush();

  Str path_;
  Str temp_path_;
  FILE* file_ = nullptr;
  char* buffer_ = nullptr;
  size_t used_ = 0;
  bool committed_ = false;
};

#endif  // TALVEX_TEXT_OUTPUTFILE_H_
