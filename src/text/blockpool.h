// BlockPool<T>: the storage of the lines a line list makes. A job has
// hundreds of thousands of lines; taking them from large blocks instead of
// one heap block each saves the allocator's time and overhead, and the
// whole pool is released at once. Both Q7 and Vorn line lists use it.
//
// An object handed out lives until Release (or the pool's end), used or
// not, so a conversion that stops half way leaks nothing. Release runs the
// destructors of the objects handed out (none for trivially destructible
// ones) and frees the blocks.
//
// A big list touches tens of megabytes of new memory, page by page: the
// large blocks are laid out on large-page boundaries and the system is told
// so (AdviseLargePages in the platform layer), which turns thousands of page faults into a few.
#ifndef TALVEX_TEXT_BLOCKPOOL_H_
#define TALVEX_TEXT_BLOCKPOOL_H_

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "api/platform.h"

template <typename T>
class BlockPool {
 public:
  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool() { Release(); }

  // A new value-initialised T, or null when no block could be allocated.
  T* New() noexcept {
    static_assert(std::is_nothrow_default_constructible<T>::value, "New never throws");
    static_assert(sizeof(Block) % alignof(T) == 0, "objects follow the header aligned");
    if (last_ == nullptr || used_ == last_->capacity) {
      if (!Grow()) return nullptr;
    }
    T* object = new (Objects(last_) + used_) T();
    ++used_;
    return object;
  }

  // Destroys every object handed out and frees the blocks.
  void Release() noexcept {
    size_t count = used_;  // the newest block is filled up to used_, the others full
    while (last_ != nullptr) {
      if constexpr (!std::is_trivially_destructible<T>::value) {
        T* objects = Objects(last_);
        for (size_t i = 0; i < count; ++i) objects[i].~T();
      }
      Block* previous = last_->previous;
      delete[] last_->memory;
      last_ = previous;
      if (last_ != nullptr) count = last_->capacity;
    }
    used_ = 0;
  }

 private:
  // Blocks grow from a few kilobytes (most lists in tests are short) to
  // kLargeBlockFrom; the blocks after that are large ones of a fixed size,
  // several large pages each. Without large pages they stay at half a
  // megabyte, which a crowded 32-bit address space still finds room for.
  static constexpr size_t kFirstBlockObjects = 32;
  static constexpr size_t kLargeBlockFrom = kLargePageSize > 0 ? size_t{8} << 20 : size_t{1} << 19;
  static constexpr size_t kLargeBlockBytes = kLargePageSize > 0 ? size_t{8} << 20 : size_t{1} << 19;

  // A block's objects follow its header in the same allocation.
  struct alignas(alignof(T) > alignof(void*) ? alignof(T) : alignof(void*)) Block {
    Block* previous;
    size_t capacity;
    unsigned char* memory;  // the allocation the block lies in
  };

  static T* Objects(Block* block) {
    return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(block) + sizeof(Block));
  }

  bool Grow() noexcept {
    size_t capacity = last_ == nullptr ? kFirstBlockObjects : last_->capacity * 2;
    size_t bytes = sizeof(Block) + capacity * sizeof(T);
    bool large = bytes >= kLargeBlockFrom;
    if (large) {
      capacity = (kLargeBlockBytes - sizeof(Block)) / sizeof(T);
      bytes = kLargeBlockBytes;
    }
    // A large block starts on a large-page boundary: the allocation has a
    // large page to spare, whose unused part is never touched (so never
    // resident).
    size_t slack = large ? kLargePageSize : 0;
    unsigned char* memory = new (std::nothrow) unsigned char[bytes + slack];
    if (memory == nullptr) return false;
    unsigned char* start = memory;
    if (slack > 0) {
      constexpr size_t kAlign = kLargePageSize > 0 ? kLargePageSize : 1;
      uintptr_t at = reinterpret_cast<uintptr_t>(memory);
      start += (kAlign - at % kAlign) % kAlign;
      AdviseLargePages(start, bytes);
    }
    last_ = new (start) Block{last_, capacity, memory};
    used_ = 0;
    return true;
  }

  Block* last_ = nullptr;
  size_t used_ = 0;  // objects handed out of the last block
};

#endif  // TALVEX_TEXT_BLOCKPOOL_H_
