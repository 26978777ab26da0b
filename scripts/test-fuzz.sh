#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang-14, AddressSanitizer and
# UndefinedBehaviorSanitizer, replays the seeds and every saved regression
# input, then fuzzes each target for FUZZ_SECONDS (default 60). Fails on the
# first crash, leak, hang or failed check, naming the input it saved.
#
#   scripts/test-fuzz.sh                  # about a minute per target
#   FUZZ_SECONDS=3600 scripts/test-fuzz.sh
# fuzz/README.md tells how to fuzz for hours.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh

need_packages cmake make clang-14 libclang-rt-14-dev

seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

mkdir -p "$build/artifacts"
for target in parser q7 vorn stream; do
  corpus="$build/corpus-$target"  # grows from run to run; the seeds stay as committed
  mkdir -p "$corpus"
  cp examples/*.xml "$corpus/"
  echo "== fuzzing $target for ${seconds}s"
  if ! "$build/${target}_fuzzer" "$corpus" fuzz/seeds fuzz/regressions \
      -dict=fuzz/talvex.dict -max_len=20000 -timeout=10 -rss_limit_mb=4096 \
      -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target-" 2>"$build/$target.log"; then
    tail -n 60 "$build/$target.log" >&2
    echo "FAILED: $target fuzzer; the input is in $build/artifacts/ (save it under fuzz/regressions/)" >&2
    exit 1
  fi
  grep -E "^stat::(number_of_executed_units|peak_rss_mb|new_units_added)" "$build/$target.log" || true
done
echo "Fuzzing passed: parser, q7, vorn and stream, ${seconds}s each."
