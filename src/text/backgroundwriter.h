// BackgroundWriter: writes buffers to an OutputTarget on a thread of its
// own, one at a time, so that the caller fills the next buffer meanwhile.
// A big output spends a good part of its writing time in the system's file
// writes; with this they overlap the rendering of the lines.
#ifndef TALVEX_TEXT_BACKGROUNDWRITER_H_
#define TALVEX_TEXT_BACKGROUNDWRITER_H_

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "api/outputtarget.h"

class BackgroundWriter {
 public:
  // Starts the thread, which writes to `target` (not owned; the caller
  // keeps its hands off it until Wait). Throws std::bad_alloc or
  // std::system_error when no thread can be had.
  explicit BackgroundWriter(OutputTarget* target);
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;
  // Lets the write under way finish and ends the thread.
  ~BackgroundWriter();

  // Hands over the `size` bytes at `data`, which must stay as they are
  // until Wait returns. The previous write must have been waited for.
  void Start(const char* data, size_t size);
  // Waits until the write handed over last is done; false when any write
  // failed (the target is then left as the failed write left it).
  bool Wait();

 private:
  void Run();

  OutputTarget* target_;
  std::mutex mutex_;
  std::condition_variable wake_;  // a write was handed over, or the end
  std::condition_variable done_;  // the write handed over is done
  const char* data_ = nullptr;    // the write to do; null when there is none
  size_t size_ = 0;
  bool failed_ = false;
  bool stop_ = false;
  std::thread thread_;  // last: started when everything above is ready
};

#endif  // TALVEX_TEXT_BACKGROUNDWRITER_H_
