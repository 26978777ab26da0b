#!/usr/bin/env bash
# The stress test: generates a realistic job of SIZE_MB megabytes (default
# 1024, the documented 1 GB run; CI runs a smaller size through
# scripts/test-stress.sh) and converts it to Q7 and to Vorn with a release
# build of talvexconv, under a time limit and an address-space limit. Each
# conversion must give a structurally sound output, or (only when the memory
# limit is below what the job needs) fail cleanly with "Not enough memory!"
# and no output file. A crash, a hang, a changed input or any other message
# fails the test. Prints time, peak memory and throughput.
#
#   scripts/stress-1gb.sh            # 1 GB: about 5 GB of disk, minutes
#   scripts/stress-1gb.sh 64         # 64 MB
#   STRESS_MEMORY_LIMIT_MB=4096 scripts/stress-1gb.sh   # provoke a clean failure
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh

size=${1:-1024}
if ! [[ $size =~ ^[0-9]+$ ]] || [ "$size" -eq 0 ]; then
  echo "usage: scripts/stress-1gb.sh [SIZE_MB]" >&2
  exit 2
fi
need_packages cmake g++ make time libpugixml-dev

memory_mb=${STRESS_MEMORY_LIMIT_MB:-16384}
limit_s=$((120 + size / 2))  # a tenth of that is expected; quadratic behaviour overshoots
build=${STRESS_BUILD_DIR:-build-stress}
work=$(mktemp -d "${TMPDIR:-/tmp}/talvex-stress-XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTALVEX_BUILD_TESTS=OFF \
  -DTALVEX_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target talvexconv gen_talvex >/dev/null
g++ -O2 -std=c++17 -Itests -o "$work/check_output" tests/robustness/check_output.cc \
  tests/support/outputcheck.cc

input="$work/job.xml"
"$build/bench/gen_talvex" "$size" "$input" >/dev/null
bytes=$(stat -c %s "$input")
sum=$(md5sum <"$input")
echo "stress: job of $bytes bytes; limits ${limit_s}s and ${memory_mb} MiB per conversion"

for format in q7 vorn; do
  output="$work/job.$format"
  status=0
  (
    ulimit -v $((memory_mb * 1024))
    exec timeout "$limit_s" /usr/bin/time -f "%e %M" -o "$work/time" \
      "$build/talvexconv" "$format" -q "$input" -o "$output"
  ) >"$work/console" 2>&1 || status=$?
  case $status in
    0)
      read -r seconds peak_kb <"$work/time"
      "$work/check_output" "$format" "$output"
      awk -v f="$format" -v s="$seconds" -v k="$peak_kb" -v b="$bytes" 'BEGIN {
        printf "stress: %s in %.2f s, peak %.0f MiB (%.1fx the input), %.0f MB/s\n",
               f, s, k / 1024, k * 1024 / b, (s > 0 ? b / 1048576 / s : 0) }'
      ;;
    1)
      if grep -q "Not enough memory!" "$work/console" && [ ! -e "$output" ] &&
        [ "$memory_mb" -lt $((bytes / 1048576 * 16)) ]; then
        echo "stress: $format failed cleanly under the ${memory_mb} MiB limit: $(grep -m1 'Not enough' "$work/console")"
      else
        cat "$work/console" >&2
        echo "FAILED: $format conversion reported an error" >&2
        exit 1
      fi
      ;;
    124)
      echo "FAILED: $format conversion did not finish within ${limit_s}s" >&2
      exit 1
      ;;
    *)
      cat "$work/console" >&2
      echo "FAILED: $format conversion ended with status $status (a crash?)" >&2
      exit 1
      ;;
  esac
  rm -f "$output"
done
[ "$(md5sum <"$input")" = "$sum" ] || { echo "FAILED: the input was changed" >&2; exit 1; }
echo "Stress test passed at $size MB."
