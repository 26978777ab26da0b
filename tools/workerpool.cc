/*
 * Runs numbered tasks on a pool of workers. Each worker claims the next index under a shared
 * mutex, runs it, marks it done and wakes the calling thread. The calling thread passes finished
 * tasks to `finished` strictly in index order. It wakes at least every 100 ms to call `tick` and
 * ask `stop`. Once `stop` is true, workers claim nothing further, and the run ends when every
 * claimed task has been reported.
 */
#include "tools/workerpool.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/toolplatform.h"

namespace {

size_t RunHere(size_t count, const PoolTasks& tasks) {
  size_t i = 0;
  for (; i < count && !tasks.stop(); ++i) {
    tasks.run(i);
    tasks.finished(i);
  }
  return i;
}

}  // namespace

size_t RunInOrder(size_t count, unsigned threads, const PoolTasks& tasks) {
  if (count == 0) return 0;
  // Threads beyond the task count would never claim anything.
  if (threads > count) threads = static_cast<unsigned>(count);
  if (threads == 0) threads = 1;

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<char> done(count, 0);
  size_t next = 0;  // the next task to start
  bool stopping = false;

  auto work = [&] {
    for (;;) {
      size_t i;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping || next == count) return;
        i = next++;
      }
      tasks.run(i);
      {
        std::lock_guard<std::mutex> lock(mutex);
        done[i] = 1;
      }
      changed.notify_all();
    }
  };

  std::vector<std::thread> workers;
  // Interrupts stay with this thread, which decides what they stop.
  BlockInterruptsInThisThread();
  try {
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer threads than asked for still do all the work.
  }
  UnblockInterruptsInThisThread();
  // If no thread could be started, the tasks run on this thread.
  if (workers.empty()) return RunHere(count, tasks);

  size_t reported = 0;
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    // A finished task waits until all lower ones are done. If task 2 completes before task 1, it
    // is held back. The lock is released around `finished` so workers can keep going.
    while (reported < next && done[reported]) {
      lock.unlock();
      tasks.finished(reported);
      lock.lock();
      ++reported;
    }
    // Ends only when every claimed task has been reported, and either no tasks remain or stopping
    // has been set.
    if (reported == next && (next == count || stopping)) break;
    // The timeout sets how often `tick` and `stop` run while no task completes.
    changed.wait_for(lock, std::chrono::milliseconds(100));
    lock.unlock();
    tasks.tick();
    bool stop = tasks.stop();
    lock.lock();
    if (stop) stopping = true;
  }
  lock.unlock();
  for (std::thread& worker : workers) worker.join();
  return reported;
}
