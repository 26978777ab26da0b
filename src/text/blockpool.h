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
//
// New memory still has to be cleared by the system when it is first
// written, and on a big job that is much of the work of the thread that
// makes the lines. Another thread with time to spare (the parser, while it
// waits for the converter) can take that on: PrepareNext writes the next
// large block ahead of time, a part per call, and hands it over whole.
#ifndef TALVEX_TEXT_BLOCKPOOL_H_
#define TALVEX_TEXT_BLOCKPOOL_H_

#include <atomic>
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

  // For one other thread, never while Release or the destructor runs:
  // does part of the work of the next large block (allocates it, or
  // writes about a large page of it) and returns true; when the block is
  // written whole, the pool's next Grow takes it instead of new memory.
  // Returns false when there is nothing to do: a prepared block waits to
  // be taken, the pool has no large block yet (a short list needs none
  // ahead), or no memory could be had (then the pool's thread tries for
  // itself, as without help).
  bool PrepareNext() noexcept {
    if (!large_.load(std::memory_order_acquire)) return false;
    if (ready_.load(std::memory_order_acquire) != nullptr) return false;
    if (preparing_ == nullptr) {
      preparing_ = AllocateLarge();
      if (preparing_ == nullptr) return false;
      prepared_ = 0;
    }
    constexpr size_t kPart = kLargePageSize > 0 ? kLargePageSize : size_t{64} << 10;
    constexpr size_t kSmallPage = 4096;
    // Volatile: the bytes are written only for the memory behind them.
    volatile unsigned char* start = LargeStart(preparing_);
    size_t end = prepared_ + kPart < kLargeBlockBytes ? prepared_ + kPart : kLargeBlockBytes;
    for (size_t offset = prepared_; offset < end; offset += kSmallPage) start[offset] = 0;
    prepared_ = end;
    if (prepared_ == kLargeBlockBytes) {
      ready_.store(preparing_, std::memory_order_release);
      preparing_ = nullptr;
    }
    return true;
  }

  // Destroys every object handed out and frees the blocks.
  void Release() noexcept {
    delete[] ready_.exchange(nullptr, std::memory_order_acquire);
    delete[] preparing_;
    preparing_ = nullptr;
    large_.store(false, std::memory_order_relaxed);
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
  // one large page each, so that a block prepared ahead and not needed in
  // the end costs no more than that. Lists that stay below kLargeBlockFrom
  // get no large blocks, so none is prepared for them. Without large pages
  // the large blocks are half a megabyte, which a crowded 32-bit address
  // space still finds room for.
  static constexpr size_t kFirstBlockObjects = 32;
  static constexpr size_t kLargeBlockFrom = kLargePageSize > 0 ? size_t{8} << 20 : size_t{1} << 19;
  static constexpr size_t kLargeBlockBytes = kLargePageSize > 0 ? kLargePageSize : size_t{1} << 19;

  // A block's objects follow its header in the same allocation.
  struct alignas(alignof(T) > alignof(void*) ? alignof(T) : alignof(void*)) Block {
    Block* previous;
    size_t capacity;
    unsigned char* memory;  // the allocation the block lies in
  };

  static T* Objects(Block* block) {
    return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(block) + sizeof(Block));
  }

  // Memory for a large block, laid out from LargeStart: the allocation
  // has a large page to spare, whose unused part is never touched (so
  // never resident). Null when there is none.
  static unsigned char* AllocateLarge() noexcept {
    unsigned char* memory = new (std::nothrow) unsigned char[kLargeBlockBytes + kLargePageSize];
    if (memory != nullptr && kLargePageSize > 0) {
      AdviseLargePages(LargeStart(memory), kLargeBlockBytes);
    }
    return memory;
  }
  // Where a large block starts in `memory`: on a large-page boundary.
  static unsigned char* LargeStart(unsigned char* memory) {
    constexpr size_t kAlign = kLargePageSize > 0 ? kLargePageSize : 1;
    uintptr_t at = reinterpret_cast<uintptr_t>(memory);
    return memory + (kAlign - at % kAlign) % kAlign;
  }

  bool Grow() noexcept {
    size_t capacity = last_ == nullptr ? kFirstBlockObjects : last_->capacity * 2;
    size_t bytes = sizeof(Block) + capacity * sizeof(T);
    unsigned char* memory;
    unsigned char* start;
    // Once large, always large (a large block may be smaller than the
    // growing blocks before it).
    if (bytes >= kLargeBlockFrom || large_.load(std::memory_order_relaxed)) {
      capacity = (kLargeBlockBytes - sizeof(Block)) / sizeof(T);
      memory = ready_.exchange(nullptr, std::memory_order_acquire);
      if (memory == nullptr) memory = AllocateLarge();
      if (memory == nullptr) return false;
      start = LargeStart(memory);
      large_.store(true, std::memory_order_release);
    } else {
      memory = new (std::nothrow) unsigned char[bytes];
      if (memory == nullptr) return false;
      start = memory;
    }
    last_ = new (start) Block{last_, capacity, memory};
    used_ = 0;
    return true;
  }

  Block* last_ = nullptr;
  size_t used_ = 0;  // objects handed out of the last block
  // Set once the pool has a large block, when more can be prepared.
  std::atomic<bool> large_{false};
  // A large block prepared whole (its allocation), waiting for Grow.
  std::atomic<unsigned char*> ready_{nullptr};
  // The preparing thread's own: the block it is writing, and how far.
  unsigned char* preparing_ = nullptr;
  size_t prepared_ = 0;
};

#endif  // TALVEX_TEXT_BLOCKPOOL_H_
