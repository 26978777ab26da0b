// A hint to fetch memory into the cache ahead of its use; it has no other
// effect, and does nothing where the compiler offers no such hint.
#ifndef TALVEX_Q7_Q7PREFETCH_H_
#define TALVEX_Q7_Q7PREFETCH_H_

#include <cstddef>

// Fetches the `bytes` bytes from `address` on, one cache line at a time.
inline void Q7Prefetch(const void* address, size_t bytes) {
#if defined(__GNUC__)
  const char* start = static_cast<const char*>(address);
  for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(start + offset);
#else
  (void)address;
  (void)bytes;
#endif
}

#endif  // TALVEX_Q7_Q7PREFETCH_H_
