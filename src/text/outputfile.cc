#include "text/outputfile.h"

#include <cstring>

namespace {

constexpr size_t kBufferSize = 1 << 20;
static_assert(OutputFile::kMaxReserve <= kBufferSize, "a reserve fits the buffer");

}  // namespace

OutputFile::OutputFile(const Str& path) : path_(path), buffer_(new char[kBufferSize]) {
  if (!target_.Open(path_.GetChars())) throw Str("cannot write the file ") + path_;
}

OutputFile::~OutputFile() {
  target_.Discard();
}

void OutputFile::Fail() {
  closed_ = true;
  target_.Discard();
  throw Str("cannot write the file ") + path_;
}

void OutputFile::Flush() {
  if (used_ && !target_.Write(buffer_.get(), used_)) Fail();
  used_ = 0;
}

void OutputFile::Write(const char* data, size_t size) {
  if (closed_) Fail();
  if (used_ + size > kBufferSize) {
    Flush();
    if (size >= kBufferSize) {
      if (!target_.Write(data, size)) Fail();
      return;
    }
  }
  memcpy(buffer_.get() + used_, data, size);
  used_ += size;
}

char* OutputFile::Reserve(size_t size) {
  if (closed_) Fail();
  if (used_ + size > kBufferSize) Flush();
  return buffer_.get() + used_;
}

void OutputFile::Commit() {
  if (closed_) Fail();
  Flush();
  closed_ = true;
  if (!target_.Commit()) Fail();
}
