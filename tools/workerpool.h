// Runs numbered tasks on worker threads and hands each finished one to the
// calling thread in the order of the numbers, so that what a run prints
// does not depend on how many threads did the work.
#ifndef TALVEX_TOOLS_WORKERPOOL_H_
#define TALVEX_TOOLS_WORKERPOOL_H_

#include <cstddef>
#include <functional>

struct PoolTasks {
  // Task `i`, on a worker thread; it keeps its own result.
  std::function<void(size_t i)> run;
  // Called on the calling thread for 0, 1, 2, ... as each task is finished.
  std::function<void(size_t i)> finished;
  // Called on the calling thread about ten times a second while it waits.
  std::function<void()> tick;
  // Asked on the calling thread; once true, no further task is started.
  std::function<bool()> stop;
};

// Runs tasks 0 .. count-1 on up to `threads` threads (at least one), or on
// the calling thread when no thread can be started. Returns when every task
// started has been passed to `finished`; the result is how many were.
size_t RunInOrder(size_t count, unsigned threads, const PoolTasks& tasks);

#endif  // TALVEX_TOOLS_WORKERPOOL_H_
