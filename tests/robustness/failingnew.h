// Allocation failure injection: this program's replacements of the global
// operator new and delete (every form) count the allocations made while
// armed and make the n-th one fail, as a machine out of memory would: the
// throwing forms throw std::bad_alloc, the nothrow forms return null.
//
// Live allocations are counted too, so a test can see that a run released
// everything it allocated.
#ifndef TALVEX_TESTS_ROBUSTNESS_FAILINGNEW_H_
#define TALVEX_TESTS_ROBUSTNESS_FAILINGNEW_H_

#include <cstdint>

namespace failing_new {

enum class Mode {
  kOnce,       // only the n-th allocation fails
  kFromThenOn  // the n-th and every later one fails
};

// Starts counting allocations at 1; fail_at 0 never fails.
void Arm(uint64_t fail_at, Mode mode);
// Stops failing and returns the number of allocations since Arm.
uint64_t Disarm();
// Allocations made and not yet released, since the program started.
int64_t LiveAllocations();

}  // namespace failing_new

#endif  // TALVEX_TESTS_ROBUSTNESS_FAILINGNEW_H_
