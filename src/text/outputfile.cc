#include "text/outputfile.h"

#include <cstring>

namespace {

// Two of them once a thread writes in the background: as much memory as
// one buffer twice the size.
constexpr size_t kBufferSize = size_t{1} << 19;
static_assert(OutputFile::kMaxReserve <= kBufferSize, "a reserve fits the buffer");

}  // namespace

OutputFile::OutputFile(const Str& path) : path_(path), buffer_(new char[kBufferSize]) {
  if (!target_.Open(path_.GetChars())) throw Str("cannot write the file ") + path_;
}

OutputFile::~OutputFile() {
  background_.reset();
  target_.Discard();
}

void OutputFile::Fail() {
  closed_ = true;
  background_.reset();
  target_.Discard();
  throw Str("cannot write the file ") + path_;
}

void OutputFile::StartBackground() noexcept {
  tried_background_ = true;
  try {
    spare_.reset(new char[kBufferSize]);
    background_.reset(new BackgroundWriter(&target_));
  } catch (...) {
    // Written in turn, as small outputs are.
    spare_.reset();
  }
}

void OutputFile::WaitForBackground() {
  if (background_ && !background_->Wait()) Fail();
}

void OutputFile::Flush(bool last) {
  if (used_ == 0) return;
  if (!last && !tried_background_) StartBackground();
  WaitForBackground();
  if (last || !background_) {
    if (!target_.Write(buffer_.get(), used_)) Fail();
  } else {
    background_->Start(buffer_.get(), used_);
    buffer_.swap(spare_);
  }
  used_ = 0;
}

void OutputFile::Write(const char* data, size_t size) {
  if (closed_) Fail();
  if (used_ + size > kBufferSize) {
    Flush(false);
    if (size >= kBufferSize) {
      WaitForBackground();
      if (!target_.Write(data, size)) Fail();
      return;
    }
  }
  memcpy(buffer_.get() + used_, data, size);
  used_ += size;
}

char* OutputFile::Reserve(size_t size) {
  if (closed_) Fail();
  if (used_ + size > kBufferSize) Flush(false);
  return buffer_.get() + used_;
}

void OutputFile::WriteOut() {
  if (closed_) Fail();
  Flush(true);
  WaitForBackground();  // when the last buffer was empty
  // Later writes, if any, are written in turn.
  background_.reset();
}

void OutputFile::Commit() {
  WriteOut();
  closed_ = true;
  if (!target_.Commit()) Fail();
}
