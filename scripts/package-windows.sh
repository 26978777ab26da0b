#!/usr/bin/env bash
# Builds the Windows release for both architectures (presets "windows",
# x86, and "windows-x64") and makes the one zip that Windows users get:
#   Talvex2Q7Conv-<version>-windows/
#     bin/x86/, bin/x64/          Talvex2Q7Conv.dll (self-contained) and
#                                 talvexconv.exe of each architecture
#     lib/x86/, lib/x64/          Talvex2Q7Conv.lib (import library, MinGW
#                                 and MSVC linkers), Talvex2Q7Conv.def (module
#                                 definition, for making one's own), pkgconfig/
#     include/talvex2q7conv.h     the C API, for both
#     lib/cmake/Talvex2Q7Conv/    CMake package; picks x86 or x64 by the
#                                 project's pointer size
#     README.md                   docs/windows.md
# TALVEX_WINDOWS_ARCHS="x86" (or "x64") packages one architecture only.
# Prints the zip's path as its last line. Installs the cross compilers
# through apt-get when run as root; otherwise names what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh
need_packages cmake make g++-mingw-w64-i686-posix binutils-mingw-w64-i686 \
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64

archs=${TALVEX_WINDOWS_ARCHS:-x86 x64}
out=build-windows-package
staging=$out/staging
rm -rf "$staging"
mkdir -p "$staging"
name=""
for arch in $archs; do
  case $arch in
    x86) preset=windows build=build-windows ;;
    x64) preset=windows-x64 build=build-windows-x64 ;;
    *)
      echo "package-windows: unknown architecture '$arch' (x86 or x64)" >&2
      exit 1
      ;;
  esac
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target Talvex2Q7Conv talvexconv >&2
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  name=Talvex2Q7Conv-$version-windows
  # Both builds install into one prefix: each into its bin/<arch> and
  # lib/<arch>; the header and the CMake package's config file are the same.
  cmake --install "$build" --prefix "$staging/$name" --strip >/dev/null
done
cp docs/windows.md "$staging/$name/README.md"
rm -f "$out/$name.zip"
(cd "$staging" && cmake -E tar cf "../$name.zip" --format=zip "$name")
echo "$out/$name.zip"
