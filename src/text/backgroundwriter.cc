#include "text/backgroundwriter.h"

BackgroundWriter::BackgroundWriter(OutputTarget* target)
    : target_(target), thread_(&BackgroundWriter::Run, this) {}

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void BackgroundWriter::Start(const char* data, size_t size) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    data_ = data;
    size_ = size;
  }
  wake_.notify_one();
}

bool BackgroundWriter::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return data_ == nullptr; });
  return !failed_;
}

void BackgroundWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // A write handed over is done before the thread ends.
    wake_.wait(lock, [this] { return data_ != nullptr || stop_; });
    if (data_ == nullptr) return;
    const char* data = data_;
    size_t size = size_;
    bool failed = failed_;
    lock.unlock();
    // After a failure nothing more is written: the output is lost anyway.
    bool ok = !failed && target_->Write(data, size);
    lock.lock();
    if (!ok) failed_ = true;
    data_ = nullptr;
    done_.notify_one();
  }
}
