#!/usr/bin/env bash
# The main job: builds the library and talvexconv, then converts the bundled
# example job into both formats and shows what came out.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build-release}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTALVEX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target talvexconv >/dev/null

out=out
mkdir -p "$out"
for format in q7 vorn; do
  "$build/talvexconv" "$format" -d "$out" examples/job.xml
done

for file in "$out/job.q7" "$out/job.vorn"; do
  echo
  echo "== $file: $(wc -l <"$file") lines, $(wc -c <"$file") bytes; the first 12:"
  head -n 12 "$file" | tr -d '\r' | iconv -f CP1252 -t UTF-8
done
