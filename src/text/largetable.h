// LargeTableAllocator<T>: the allocator of the big hash tables of a run
// (tens of megabytes on a large job), whose slots are read and written in
// no order the processor can foresee. With small pages, nearly every such
// access also misses the address translation cache and walks the page
// tables, which costs more than the access itself, most of all in a virtual
// machine. So the whole large pages inside a big table are advised as such
// (AdviseLargePages), before the table is first written.
//
// Memory comes from operator new as with std::allocator, so a failed
// allocation throws std::bad_alloc the same way.
#ifndef TALVEX_TEXT_LARGETABLE_H_
#define TALVEX_TEXT_LARGETABLE_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

#include "api/platform.h"

template <typename T>
struct LargeTableAllocator {
  using value_type = T;

  // Tables smaller than this gain too little to split the heap's mappings.
  static constexpr size_t kAdviseFrom = 4 * (kLargePageSize > 0 ? kLargePageSize : 1);

  LargeTableAllocator() = default;
  template <typename U>
  LargeTableAllocator(const LargeTableAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_alloc();
    size_t bytes = n * sizeof(T);
    void* memory = ::operator new(bytes);
    if (kLargePageSize > 0 && bytes >= kAdviseFrom) {
      constexpr uintptr_t kMask = (kLargePageSize > 0 ? kLargePageSize : 1) - 1;
      uintptr_t at = reinterpret_cast<uintptr_t>(memory);
      uintptr_t start = (at + kMask) & ~kMask;
      uintptr_t end = (at + bytes) & ~kMask;
      if (end > start) AdviseLargePages(reinterpret_cast<void*>(start), end - start);
    }
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, size_t) noexcept { ::operator delete(memory); }
};

template <typename T, typename U>
bool operator==(const LargeTableAllocator<T>&, const LargeTableAllocator<U>&) {
  return true;
}
template <typename T, typename U>
bool operator!=(const LargeTableAllocator<T>&, const LargeTableAllocator<U>&) {
  return false;
}

#endif  // TALVEX_TEXT_LARGETABLE_H_
