#!/usr/bin/env bash
# Benchmark: for generated jobs of 1, 10 and 100 MB, times as whole processes
# the Q7 conversion, the Vorn conversion and a pugixml DOM parse of the same
# file, alternating, and prints per size and tool the median wall time, the
# ratio to pugixml's parse, MB/s and the peak resident memory.
#
#   bench/run.sh                 sizes 1 10 100, 5 runs each
#   SIZES="1" RUNS=1 bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh
need_packages cmake g++ libpugixml-dev

sizes=${SIZES:-"1 10 100"}
runs=${RUNS:-5}
build=${BUILD_DIR:-build-bench}
work=${BENCH_DIR:-$(mktemp -d)}
trap '[ -z "${BENCH_DIR:-}" ] && rm -rf "$work"' EXIT

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTALVEX_BUILD_TESTS=OFF \
  -DTALVEX_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target talvexconv gen_talvex measure pugixml_parse >/dev/null
tools="$build/bench"

conv="$build/talvexconv"
printf '%-6s %-8s %10s %9s %8s %10s %8s\n' "MB" "tool" "median s" "x pugixml" "MB/s" "peak MiB" "x file"
for size in $sizes; do
  input="$work/job-$size.xml"
  "$tools/gen_talvex" "$size" "$input"
  bytes=$(stat -c %s "$input")
  : >"$work/times"
  for ((run = 0; run < runs; run++)); do
    for tool in pugixml q7 vorn; do
      case $tool in
        pugixml) cmd=("$tools/pugixml_parse" "$input") ;;
        q7) cmd=("$conv" q7 -q "$input" -o "$work/out.q7") ;;
        vorn) cmd=("$conv" vorn -q "$input" -o "$work/out.vorn") ;;
      esac
      if ! result=$("$tools/measure" "${cmd[@]}" 2>/dev/null | tail -n 1); then
        echo "bench: $tool failed on $input" >&2
        exit 1
      fi
      echo "$tool $result" >>"$work/times"
    done
  done
  for tool in pugixml q7 vorn; do
    awk -v tool="$tool" '$1 == tool { print $2, $3 }' "$work/times" | sort -n |
      awk '{ t[NR] = $1; if ($2 > m) m = $2 }
           END { med = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2;
                 print med, m }' >"$work/$tool.median"
  done
  base=$(cut -d' ' -f1 "$work/pugixml.median")
  for tool in pugixml q7 vorn; do
    read -r median peak <"$work/$tool.median"
    awk -v size="$size" -v tool="$tool" -v med="$median" -v peak="$peak" -v base="$base" \
      -v bytes="$bytes" 'BEGIN {
        mb = bytes / 1048576;
        printf "%-6s %-8s %10.3f %9.2f %8.1f %10.1f %8.2f\n", size, tool, med,
               (base > 0 ? med / base : 0), (med > 0 ? mb / med : 0), peak / 1024,
               peak * 1024 / bytes }'
  done
done
