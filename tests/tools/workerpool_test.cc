// Tasks on threads, results in order.
#include "tools/workerpool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// RunInOrder must report each index to finished in increasing order, however the threads complete,
// and return the number of tasks finished. Each task sleeps (count - i) % 4 ms, so tasks 1, 2 and
// 3 sleep 3, 2 and 1 ms and the earlier ones end later.
TEST(WorkerPoolTest, ThreadsFinishInOrderWhateverOrderTheyEnd) {
  for (unsigned threads : {1u, 3u, 8u}) {
    const size_t count = 20;
    std::vector<size_t> order;
    PoolTasks tasks;
    tasks.run = [](size_t i) {
      // Early tasks take longest, so they end last on several threads.
      std::this_thread::sleep_for(std::chrono::milliseconds((count - i) % 4));
    };
    tasks.finished = [&](size_t i) { order.push_back(i); };
    tasks.tick = [] {};
    tasks.stop = [] { return false; };
    EXPECT_EQ(RunInOrder(count, threads, tasks), count);
    std::vector<size_t> expected;
    for (size_t i = 0; i < count; ++i) expected.push_back(i);
    EXPECT_EQ(order, expected) << threads << " threads";
  }
}

// Once finished(2) sets stop, no new task may start, but every task already running is still run
// to the end and reported. So the count returned equals the number started, and the reports are
// exactly 0 up to that count minus 1, in order.
TEST(WorkerPoolTest, StopStartsNoFurtherThreadTaskButFinishesThoseUnderWay) {
  std::atomic<size_t> started{0};
  std::atomic<bool> stop{false};
  std::vector<size_t> order;
  PoolTasks tasks;
  tasks.run = [&](size_t) {
    ++started;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  tasks.finished = [&](size_t i) {
    order.push_back(i);
    if (i == 2) stop = true;
  };
  tasks.tick = [] {};
  tasks.stop = [&] { return stop.load(); };
  size_t finished = RunInOrder(100, 2, tasks);
  EXPECT_EQ(finished, started.load());  // every task started was reported
  EXPECT_LT(finished, 100u);
  EXPECT_EQ(order.size(), finished);
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
}

}  // namespace
