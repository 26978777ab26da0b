#include "q7/q7linepool.h"

#include <new>
#include <type_traits>

namespace {

// Blocks grow from a few kilobytes (most lists in tests are short) to
// about half a megabyte.
constexpr size_t kFirstBlockLines = 32;
constexpr size_t kLargestBlockLines = 4096;

}  // namespace

// Release frees the blocks without running destructors.
static_assert(std::is_trivially_destructible<CQ7Line>::value, "pool lines are never destroyed");

CQ7Line* CQ7LinePool::New() noexcept {
  static_assert(sizeof(Block) % alignof(CQ7Line) == 0, "lines follow the header aligned");
  if (last_ == nullptr || used_ == last_->capacity) {
    size_t capacity = last_ == nullptr ? kFirstBlockLines : last_->capacity * 2;
    if (capacity > kLargestBlockLines) capacity = kLargestBlockLines;
    unsigned char* memory =
        new (std::nothrow) unsigned char[sizeof(Block) + capacity * sizeof(CQ7Line)];
    if (memory == nullptr) return nullptr;
    last_ = new (memory) Block{last_, capacity};
    used_ = 0;
  }
  unsigned char* lines = reinterpret_cast<unsigned char*>(last_) + sizeof(Block);
  CQ7Line* line = new (lines + used_ * sizeof(CQ7Line)) CQ7Line();
  ++used_;
  line->pooled_ = true;
  return line;
}

void CQ7LinePool::Release() noexcept {
  while (last_ != nullptr) {
    Block* previous = last_->previous;
    delete[] reinterpret_cast<unsigned char*>(last_);
    last_ = previous;
  }
  used_ = 0;
}
