#!/usr/bin/env bash
# The installed Linux package: `cmake --install` into a temporary prefix
# must give the library with its SONAME and version links, the header,
# talvexconv with its manual page, the CMake package and the pkg-config
# file. The prefix is then moved elsewhere (both packages find their files
# relative to themselves), and a small C program is built against it twice, through
# find_package(Talvex2Q7Conv) and through pkg-config, and run; the header
# must compile as C++ too. Installs what it needs through apt-get when run
# as root; otherwise names what is missing and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh
need_packages cmake make gcc g++ pkg-config binutils

root=$PWD
build=build-install
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "test-install: $*" >&2
  exit 1
}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTALVEX_WERROR=ON -DTALVEX_BUILD_TESTS=OFF \
  >/dev/null
cmake --build "$build" -j2
cmake --install "$build" --prefix "$work/staging" >/dev/null

# What lands where (relative to the prefix).
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
major=${version%%.*}
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
mandir=$(sed -n 's/^CMAKE_INSTALL_MANDIR:PATH=//p' "$build/CMakeCache.txt")
mandir=${mandir:-share/man}  # GNUInstallDirs' default, when the cache leaves it empty
for file in include/talvex2q7conv.h bin/talvexconv "$mandir/man1/talvexconv.1" \
  "$libdir/libTalvex2Q7Conv.so.$version" "$libdir/libTalvex2Q7Conv.so.$major" \
  "$libdir/libTalvex2Q7Conv.so" \
  "$libdir/cmake/Talvex2Q7Conv/Talvex2Q7ConvConfig.cmake" \
  "$libdir/cmake/Talvex2Q7Conv/Talvex2Q7ConvConfigVersion.cmake" \
  "$libdir/cmake/Talvex2Q7Conv/Talvex2Q7ConvTargets.cmake" \
  "$libdir/pkgconfig/talvex2q7conv.pc"; do
  [ -e "$work/staging/$file" ] || fail "the install lacks $file"
done
[ "$(readlink "$work/staging/$libdir/libTalvex2Q7Conv.so")" = "libTalvex2Q7Conv.so.$major" ] ||
  fail "libTalvex2Q7Conv.so does not point at libTalvex2Q7Conv.so.$major"
soname=$(readelf -d "$work/staging/$libdir/libTalvex2Q7Conv.so.$version" |
  sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = "libTalvex2Q7Conv.so.$major" ] || fail "SONAME is '$soname'"
exports=$(nm -D --defined-only "$work/staging/$libdir/libTalvex2Q7Conv.so.$version" |
  awk '$2 == "T" { print $3 }' | sort | tr '\n' ' ')
[ "$exports" = "Talvex2Q7ConvertFile Talvex2VornConvertFile TalvexGetVersion " ] ||
  fail "the library exports: $exports"
echo "installed: libTalvex2Q7Conv.so.$version (SONAME $soname), exports $exports"

# A package is used where it ends up, not where it was built for.
prefix=$work/moved/prefix
mkdir -p "$work/moved"
mv "$work/staging" "$prefix"
example=$(find examples -name '*.xml' | LC_ALL=C sort | head -n 1)
[ -n "$example" ] || fail "no example job under examples/"

# The installed tool finds the installed library by itself, and man finds
# its page through the prefix's MANPATH.
"$prefix/bin/talvexconv" --version
if command -v man >/dev/null; then
  MANPATH=$prefix/$mandir man -w talvexconv | grep -q "^$prefix/$mandir/man1/talvexconv.1" ||
    fail "man does not find talvexconv(1) under $prefix/$mandir"
  MANPATH=$prefix/$mandir MANWIDTH=80 man talvexconv 2>/dev/null | grep -q -- "--files-from" ||
    fail "man talvexconv does not show the page"
fi
"$prefix/bin/talvexconv" q7 "$example" -o "$work/talvexconv.q7" >/dev/null
"$prefix/bin/talvexconv" vorn "$example" -o "$work/talvexconv.vorn" >/dev/null

# Through the CMake package.
cmake -S tests/install -B "$work/cmake-consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-consumer"
"$work/cmake-consumer/consumer" q7 "$example" "$work/cmake.q7"
"$work/cmake-consumer/consumer" vorn "$example" "$work/cmake.vorn"

# Through pkg-config, in C and as C++.
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
[ "$(pkg-config --modversion talvex2q7conv)" = "$version" ] || fail "pkg-config version"
pc_libdir=$(pkg-config --variable=libdir talvex2q7conv)
[ "$(cd "$pc_libdir" && pwd)" = "$(cd "$prefix/$libdir" && pwd)" ] ||
  fail "pkg-config gives libdir $pc_libdir, not the moved prefix's"
read -r -a cflags <<<"$(pkg-config --cflags talvex2q7conv)"
read -r -a libs <<<"$(pkg-config --libs talvex2q7conv)"
gcc -std=c99 -Wall -Wextra -Wpedantic -Werror "${cflags[@]}" tests/install/consumer.c \
  "${libs[@]}" -Wl,-rpath,"$pc_libdir" -o "$work/pc-consumer"
g++ -x c++ -std=c++17 -Wall -Wextra -Wpedantic -Werror "${cflags[@]}" tests/install/consumer.c \
  "${libs[@]}" -Wl,-rpath,"$pc_libdir" -o "$work/pc-consumer-cxx"
"$work/pc-consumer" q7 "$example" "$work/pc.q7"
"$work/pc-consumer-cxx" vorn "$example" "$work/pc.vorn"

for format in q7 vorn; do
  cmp "$work/talvexconv.$format" "$work/cmake.$format"
  cmp "$work/talvexconv.$format" "$work/pc.$format"
done
# A failed conversion is a failure for the consumer too.
if "$work/pc-consumer" q7 "$root/no-such-job.xml" "$work/none.q7" 2>/dev/null; then
  fail "the consumer reported success for a missing input"
fi
echo "Install suite passed."
