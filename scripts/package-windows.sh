#!/usr/bin/env bash
# Builds the 32-bit Windows release (preset "windows") and makes the zip
# that Windows users get:
#   Talvex2Q7Conv-<version>-win32/
#     bin/Talvex2Q7Conv.dll       the library (six exports, self-contained)
#     bin/talvexconv.exe          the command-line converter
#     lib/Talvex2Q7Conv.lib       import library (MinGW and MSVC linkers)
#     lib/Talvex2Q7Conv.def       module definition, for making one's own
#     include/talvex2q7conv.h     the C API
#     lib/cmake/, lib/pkgconfig/  CMake package and pkg-config file
#     README.md                   docs/windows.md
# Prints the zip's path as its last line. Installs the cross compiler
# through apt-get when run as root; otherwise names what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh
need_packages cmake make g++-mingw-w64-i686-posix binutils-mingw-w64-i686

build=build-windows  # the binary folder of the "windows" preset
cmake --preset windows >/dev/null
cmake --build --preset windows --target Talvex2Q7Conv talvexconv

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=Talvex2Q7Conv-$version-win32
staging=$build/package
rm -rf "$staging" "$build/$name.zip"
cmake --install "$build" --prefix "$staging/$name" --strip >/dev/null
cp docs/windows.md "$staging/$name/README.md"
(cd "$staging" && cmake -E tar cf "../$name.zip" --format=zip "$name")
echo "$build/$name.zip"
