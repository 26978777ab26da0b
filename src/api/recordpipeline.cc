#include "api/recordpipeline.h"

#include <utility>

RecordPipeline::RecordPipeline(Prepare prepare, Convert convert, size_t batchBytes, Step close,
                               Idle idle)
    : prepare_(std::move(prepare)),
      convert_(std::move(convert)),
      close_(std::move(close)),
      idle_(std::move(idle)),
      batch_bytes_(batchBytes) {
  batches_.reserve(kBatches);
  free_.reserve(kBatches);
  queue_.resize(kBatches, nullptr);
  thread_ = std::thread([this] { Run(); });
}

RecordPipeline::~RecordPipeline() {
  Stop();
}

XmlArena* RecordPipeline::ArenaForRecord() {
  if (filling_ != nullptr) return &filling_->arena;
  Batch* batch = nullptr;
  bool idle = static_cast<bool>(idle_);
  {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      // Any free batch but the one with the previous record, the model of
      // the next.
      for (size_t i = 0; i < free_.size(); ++i) {
        if (free_[i] != model_) {
          batch = free_[i];
          free_[i] = free_.back();
          free_.pop_back();
          break;
        }
      }
      if (batch != nullptr) break;
      if (batches_.size() < kBatches) {
        batches_.emplace_back(new Batch);
        batch = batches_.back().get();
        break;
      }
      if (idle) {
        // Without the lock, so that the converter can hand batches back
        // meanwhile; the free batches are looked at again after it, also
        // when it found nothing to do (a batch handed back in between
        // would not wake this thread again).
        lock.unlock();
        idle = idle_();
        lock.lock();
        continue;
      }
      parser_wakes_.wait(lock);
    }
  }
  // The converter is done with it: its records are gone.
  batch->arena.Reset();
  batch->records.clear();
  filling_ = batch;
  return &batch->arena;
}

void RecordPipeline::Add(CXmlNode* record) {
  filling_->records.push_back(record);
  model_ = filling_;
  if (filling_->arena.GetUsed() >= batch_bytes_) Flush();
}

void RecordPipeline::Flush() {
  if (filling_ == nullptr || filling_->records.empty()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Never full: every batch but this one is queued, read or free.
    queue_[(queue_head_ + queue_count_) % kBatches] = filling_;
    ++queue_count_;
  }
  filling_ = nullptr;
  converter_wakes_.notify_one();
}

void RecordPipeline::Close() {
  Flush();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  converter_wakes_.notify_one();
}

void RecordPipeline::WaitPrepared() {
  std::unique_lock<std::mutex> lock(mutex_);
  parser_wakes_.wait(lock, [this] { return prepared_; });
}

void RecordPipeline::Finish() {
  if (!thread_.joinable()) return;
  Flush();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
  }
  converter_wakes_.notify_one();
  thread_.join();
}

void RecordPipeline::Stop() {
  if (!thread_.joinable()) return;
  cancel_.store(true, std::memory_order_relaxed);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  converter_wakes_.notify_one();
  thread_.join();
}

void RecordPipeline::Run() {
  if (prepare_) {
    try {
      prepare_();
    } catch (...) {
      prepare_failure_ = std::current_exception();
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    prepared_ = true;
  }
  parser_wakes_.notify_one();
  bool failed = prepare_failure_ != nullptr;
  for (;;) {
    Batch* batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      converter_wakes_.wait(
          lock, [this] { return queue_count_ > 0 || closing_ || finishing_ || stopping_; });
      if (stopping_) return;
      if (queue_count_ == 0) {
        if (!closing_) return;  // finishing
        closing_ = false;
        batch = nullptr;
      } else {
        batch = queue_[queue_head_];
        queue_head_ = (queue_head_ + 1) % kBatches;
        --queue_count_;
      }
    }
    if (batch == nullptr) {
      // Every record has been converted: the closing step, once.
      if (!failed && close_ && !cancel_.load(std::memory_order_relaxed)) {
        closed_ = true;
        try {
          close_();
        } catch (...) {
          close_failure_ = std::current_exception();
        }
      }
      continue;
    }
    // After a failure the records are only handed back.
    const std::vector<CXmlNode*>& records = batch->records;
    for (size_t i = 0; i < records.size() && !failed; ++i) {
      if (cancel_.load(std::memory_order_relaxed)) return;
      try {
        convert_(records[i]);
      } catch (...) {
        convert_failure_ = std::current_exception();
        failed = true;
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      free_.push_back(batch);
    }
    parser_wakes_.notify_one();
  }
}
