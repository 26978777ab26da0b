#!/usr/bin/env bash
# The 32-bit DLL's stress test: generates a realistic job of SIZE_MB
# megabytes (default 1536, the documented 1.5 GB run; CI runs a smaller size
# through scripts/test-stress-wine.sh), converts it to Q7 and to Vorn with
# the 32-bit talvexconv.exe and Talvex2Q7Conv.dll under Wine, and compares
# each output byte for byte with the Linux build's. A 32-bit process has
# 2 GB of address space: the conversion must fit in it. Prints time and
# throughput of each conversion.
#
#   scripts/stress-wine.sh            # 1.5 GB: about 4 GB of disk, minutes
#   scripts/stress-wine.sh 64         # 64 MB
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh

size=${1:-1536}
if ! [[ $size =~ ^[0-9]+$ ]] || [ "$size" -eq 0 ]; then
  echo "usage: scripts/stress-wine.sh [SIZE_MB]" >&2
  exit 2
fi
# wine32 is an i386 package: dpkg must know that architecture first.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "The Wine stress test needs Wine's 32-bit packages. Run as root, or first:" >&2
    echo "  sudo dpkg --add-architecture i386 && sudo apt-get update" >&2
    exit 1
  fi
  echo "Adding the i386 architecture for wine32"
  dpkg --add-architecture i386
  apt-get update -qq
  export TALVEX_APT_UPDATED=1
fi
need_packages cmake make g++ libpugixml-dev g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386

root=$PWD
linux_build=${STRESS_BUILD_DIR:-build-stress}
windows_build=${STRESS_WINE_BUILD_DIR:-build-stress-wine}
limit_s=$((120 + size))
work=$(mktemp -d "${TMPDIR:-/tmp}/talvex-stress-wine-XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=Release -DTALVEX_BUILD_TESTS=OFF \
  -DTALVEX_BUILD_BENCH=ON >/dev/null
cmake --build "$linux_build" -j2 --target talvexconv gen_talvex >/dev/null
cmake -S . -B "$windows_build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DTALVEX_BUILD_TESTS=OFF -DTALVEX_WERROR=ON >/dev/null
cmake --build "$windows_build" -j2 --target talvexconv >/dev/null

export WINEPREFIX=$root/$windows_build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1 || true

input="$work/job.xml"
"$linux_build/bench/gen_talvex" "$size" "$input" >/dev/null
bytes=$(stat -c %s "$input")
echo "stress-wine: job of $bytes bytes; limit ${limit_s}s per conversion"

for format in q7 vorn; do
  "$linux_build/talvexconv" "$format" -q "$input" -o "$work/linux.$format"
  status=0
  (cd "$work" && exec timeout "$limit_s" /usr/bin/time -f "%e" -o "$work/time" \
    wine "$root/$windows_build/talvexconv.exe" "$format" -q job.xml -o "windows.$format") \
    >"$work/console" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 20 "$work/console" >&2
    echo "FAILED: the 32-bit $format conversion ended with status $status" >&2
    exit 1
  fi
  if ! cmp -s "$work/linux.$format" "$work/windows.$format"; then
    echo "FAILED: the 32-bit $format output differs from the Linux build's" >&2
    exit 1
  fi
  read -r seconds <"$work/time"
  awk -v f="$format" -v s="$seconds" -v b="$bytes" 'BEGIN {
    printf "stress-wine: %s in %.2f s under Wine, %.0f MB/s, same bytes as on Linux\n",
           f, s, (s > 0 ? b / 1048576 / s : 0) }'
  rm -f "$work/linux.$format" "$work/windows.$format"
done
echo "Wine stress test passed at $size MB."
