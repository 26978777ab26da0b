// CQ7LinePool: the storage of the lines that a converter makes for one line
// list. A Q7 job has hundreds of thousands of lines; taking them from large
// blocks instead of one heap block each saves the allocator's time and
// overhead, and the whole pool is released at once.
//
// A pool line is marked as such (CQ7Line::pooled_): whoever releases lines
// one by one must leave it alone. It lives until Release, added to a list
// or not, so a conversion that stops half way leaks nothing.
#ifndef TALVEX_Q7_Q7LINEPOOL_H_
#define TALVEX_Q7_Q7LINEPOOL_H_

#include <cstddef>

#include "q7/q7line.h"

class CQ7LinePool {
 public:
  CQ7LinePool() = default;
  CQ7LinePool(const CQ7LinePool&) = delete;
  CQ7LinePool& operator=(const CQ7LinePool&) = delete;
  ~CQ7LinePool() { Release(); }

  // A new empty line, or null when no block could be allocated.
  CQ7Line* New() noexcept;
  // Releases every line of the pool.
  void Release() noexcept;

 private:
  // A block's lines follow its header in the same allocation.
  struct Block {
    Block* previous;
    size_t capacity;
  };

  Block* last_ = nullptr;
  size_t used_ = 0;  // lines handed out of the last block
};

#endif  // TALVEX_Q7_Q7LINEPOOL_H_
