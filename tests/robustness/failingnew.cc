/*
 * Replaces the global operator new and delete forms with versions that share one allocator, which
 * can be made to fail. Arm resets the count and sets the failing number. Each allocation asks
 * ShouldFail, and the throwing forms turn a null result into std::bad_alloc. Successful
 * allocations and non-null releases move the live counter, and every access is atomic and relaxed.
 */
#include "robustness/failingnew.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace failing_new {
namespace {

std::atomic<bool> armed{false};
// Allocations seen since the last Arm, failed ones included, numbered from 1.
std::atomic<uint64_t> counted{0};
std::atomic<uint64_t> failing_at{0};
std::atomic<bool> from_then_on{false};
std::atomic<int64_t> live{0};

bool ShouldFail() {
  if (!armed.load(std::memory_order_relaxed)) return false;
  uint64_t n = counted.fetch_add(1, std::memory_order_relaxed) + 1;
  uint64_t at = failing_at.load(std::memory_order_relaxed);
  // A fail_at of 0 only counts, so Disarm can still report how many allocations a run made.
  if (at == 0) return false;
  // Example: with at 3, kOnce fails only the third allocation, while kFromThenOn fails the third,
  // fourth and every later one until Disarm.
  return from_then_on.load(std::memory_order_relaxed) ? n >= at : n == at;
}

void* Allocate(std::size_t size, std::size_t alignment) {
  if (ShouldFail()) return nullptr;
  // malloc(0) may return null, which would look like an injected failure; asking for one byte
  // avoids that.
  if (size == 0) size = 1;
  void* p;
  if (alignment <= alignof(std::max_align_t)) {
    p = std::malloc(size);
  } else {
    // aligned_alloc takes a size that is a multiple of the alignment: size 10 at alignment 64
    // gives (10 + 63) / 64 * 64 = 64.
    std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    p = std::aligned_alloc(alignment, rounded);
  }
  if (p != nullptr) live.fetch_add(1, std::memory_order_relaxed);
  return p;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  void* p = Allocate(size, alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// Every delete form ends here, and memory from both malloc and aligned_alloc goes back through
// free.
void Release(void* p) noexcept {
  if (p == nullptr) return;
  live.fetch_sub(1, std::memory_order_relaxed);
  std::free(p);
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

}  // namespace

void Arm(uint64_t fail_at, Mode mode) {
  counted = 0;
  failing_at = fail_at;
  from_then_on = mode == Mode::kFromThenOn;
  armed = true;
}

uint64_t Disarm() {
  armed = false;
  return counted.load();
}

int64_t LiveAllocations() {
  return live.load();
}

}  // namespace failing_new

using failing_new::AllocateOrThrow;
using failing_new::kPlain;
using failing_new::Release;

// In the throwing forms, any failure, injected or real, becomes std::bad_alloc.
void* operator new(std::size_t size) {
  return AllocateOrThrow(size, kPlain);
}
void* operator new[](std::size_t size) {
  return AllocateOrThrow(size, kPlain);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return failing_new::Allocate(size, kPlain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return failing_new::Allocate(size, kPlain);
}
// Over-aligned requests pass their alignment on, so Allocate takes the aligned_alloc branch when
// it exceeds kPlain.
void* operator new(std::size_t size, std::align_val_t al) {
  return AllocateOrThrow(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al) {
  return AllocateOrThrow(size, static_cast<std::size_t>(al));
}
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return failing_new::Allocate(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return failing_new::Allocate(size, static_cast<std::size_t>(al));
}

void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  Release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  Release(p);
}
