#!/usr/bin/env bash
# The test suite under the sanitizers (presets in CMakePresets.json):
#   1. asan:  the whole test suite with AddressSanitizer and
#             UndefinedBehaviorSanitizer (build-asan/);
#   2. tsan:  the tests that convert on several threads at once, under
#             ThreadSanitizer (build-tsan/);
#   3. alloc: the failed-allocation sweep under LeakSanitizer (build-alloc/),
#             printing how many allocations a conversion of each job makes.
# Any report of a sanitizer fails the script.
#
#   scripts/test-sanitizers.sh            # all three
#   scripts/test-sanitizers.sh tsan alloc # some of them
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh

need_packages cmake g++ make libgtest-dev libgmock-dev libasan8 libubsan1 libtsan2 liblsan0

steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(asan tsan alloc)
jobs=$(nproc)
[ "$jobs" -le 2 ] || jobs=2

for step in "${steps[@]}"; do
  case $step in
    asan | tsan | alloc) ;;
    *) echo "unknown step: $step (asan, tsan or alloc)" >&2; exit 2 ;;
  esac
  echo "== sanitizers: $step"
  cmake --preset "$step" >/dev/null
  cmake --build --preset "$step" -j"$jobs"
  case $step in
    asan) ctest --preset asan -j"$jobs" ;;
    tsan) ctest --preset tsan ;;
    alloc)
      # Run directly rather than through ctest, so that the counts show.
      log=build-alloc/alloc-sweep.log
      if ! LSAN_OPTIONS=exitcode=23 build-alloc/tests/robustness/talvex_alloc_sweep >"$log" 2>&1; then
        tail -n 80 "$log" >&2
        echo "FAILED: the failed-allocation sweep (whole log: $log)" >&2
        exit 1
      fi
      grep -E "^\[ (sweep|  PASSED) " "$log"
      ;;
  esac
done
echo "Sanitizer suites passed: ${steps[*]}"
