#include "text/outputfile.h"

#include <atomic>
#include <cstring>

#include "text/format.h"

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr size_t kBufferSize = 1 << 20;

// Distinguishes the temporary files of runs in one process.
std::atomic<unsigned> temp_counter{0};

unsigned ProcessId() {
#ifdef _WIN32
  return static_cast<unsigned>(_getpid());
#else
  return static_cast<unsigned>(getpid());
#endif
}

bool ReplaceFile(const char* from, const char* to) {
#ifdef _WIN32
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
#else
  return rename(from, to) == 0;
#endif
}

}  // namespace

OutputFile::OutputFile(const Str& path)
    : path_(path),
      temp_path_(path + Format(".%x-%x.tmp", ProcessId(), temp_counter.fetch_add(1)).GetChars()) {
  buffer_ = new char[kBufferSize];
  file_ = fopen(temp_path_.GetChars(), "wb");
  if (file_ == nullptr) {
    delete[] buffer_;
    buffer_ = nullptr;
    throw Str("cannot write the file ") + path_;
  }
}

OutputFile::~OutputFile() {
  if (file_ != nullptr) fclose(file_);
  if (!committed_) remove(temp_path_.GetChars());
  delete[] buffer_;
}

void OutputFile::Fail() {
  if (file_ != nullptr) fclose(file_);
  file_ = nullptr;
  remove(temp_path_.GetChars());
  throw Str("cannot write the file ") + path_;
}

void OutputFile::Flush() {
  if (used_ && fwrite(buffer_, 1, used_, file_) != used_) Fail();
  used_ = 0;
}

void OutputFile::Write(const char* data, size_t size) {
  if (file_ == nullptr) Fail();
  if (used_ + size > kBufferSize) {
    Flush();
    if (size >= kBufferSize) {
      if (fwrite(data, 1, size, file_) != size) Fail();
      return;
    }
  }
  memcpy(buffer_ + used_, data, size);
  used_ += size;
}

void OutputFile::Commit() {
  if (file_ == nullptr) Fail();
  Flush();
  if (fflush(file_) != 0 || ferror(file_)) Fail();
  int closed = fclose(file_);
  file_ = nullptr;
  if (closed != 0 || !ReplaceFile(temp_path_.GetChars(), path_.GetChars())) Fail();
  committed_ = true;
}
