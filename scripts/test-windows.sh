#!/usr/bin/env bash
# The Windows builds, x86 and x64, tested under Wine:
#   1. a Linux build records how the Linux library converts the corpus (every
#      XML input under examples/ and tests/, a small job filled with each
#      hostile number of tests/windows/hostile-numbers.txt, loader variants
#      and every failure row) and how it reads and prints numbers;
#   then for each architecture (preset "windows": x86 under wine; preset
#   "windows-x64": x64 under wine64, in a win64 prefix):
#   2. the MinGW cross build makes Talvex2Q7Conv.dll, talvexconv.exe and the
#      test host programs of that architecture (the same sources for both);
#   3. ctest runs the hosts under Wine against the one shared corpus: the
#      export names, the calling convention (x86), every conversion equal to
#      the Linux record byte for byte, the error channel with the real
#      message box and its console switch, ANSI code page paths, the version
#      resource;
#   4. the zip of scripts/package-windows.sh (both architectures) is
#      checked, and a C program is built against its header and import
#      library of each architecture, directly and through its CMake package,
#      and run.
# TALVEX_WINDOWS_ARCHS="x64" (or "x86") tests one architecture only, for a
# quicker round while working on it; CI runs both.
# Installs what it needs through apt-get when run as root; otherwise names
# what is missing and stops.
set -euo pipefail
shopt -u patsub_replacement 2>/dev/null || true  # '&' in a value stays '&'
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh

# wine32 is an i386 package: dpkg must know that architecture first.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "The Windows tests need Wine's 32-bit packages. Run as root, or first:" >&2
    echo "  sudo dpkg --add-architecture i386 && sudo apt-get update" >&2
    exit 1
  fi
  echo "Adding the i386 architecture for wine32"
  dpkg --add-architecture i386
  apt-get update -qq
  export TALVEX_APT_UPDATED=1
fi
need_packages cmake make g++ googletest g++-mingw-w64-i686-posix binutils-mingw-w64-i686 \
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine32:i386 wine64

root=$PWD
linux_build=${TALVEX_WINE_LINUX_BUILD:-build-wlin}
archs=${TALVEX_WINDOWS_ARCHS:-x86 x64}
# The corpus with the Linux records, shared by the hosts of both
# architectures; each writes its own records into windows-x86/ or
# windows-x64/ beside linux/.
corpus=$linux_build/corpus
jobs=2

# arch -> preset, its binary folder, the MinGW tool prefix
preset_of() { case $1 in x86) echo windows ;; x64) echo windows-x64 ;; *)
  echo "test-windows: unknown architecture '$1' (x86 or x64)" >&2
  exit 1
  ;;
esac; }
build_of() { case $1 in x86) echo build-windows ;; x64) echo build-windows-x64 ;; esac; }
mingw_of() { case $1 in x86) echo i686-w64-mingw32 ;; x64) echo x86_64-w64-mingw32 ;; esac; }
for arch in $archs; do preset_of "$arch" >/dev/null; done

echo "-- Linux reference build ($linux_build)"
cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVEX_WERROR=ON \
  -DTALVEX_BUILD_TESTS=OFF -DTALVEX_WINE_TESTS=ON >/dev/null
cmake --build "$linux_build" -j"$jobs" --target Talvex2Q7Conv talvex_reference

echo "-- Corpus ($corpus)"
rm -rf "$corpus"
mkdir -p "$corpus"/inputs "$corpus"/linux "$corpus"/out \
  "$corpus"/out-dir/q7 "$corpus"/out-dir/vorn "$corpus"/inputs/a-folder
cases=$corpus/cases.txt
: >"$cases"
add_case() {  # name input output
  printf '%s\t%s\t%s\n' "$1" "$2" "$3" >>"$cases"
}
add_input() {  # name; the input's bytes on standard input
  cat >"$corpus/inputs/$1.xml"
  add_case "$1" "inputs/$1.xml" "out/$1.{ext}"
}

# Every XML input in the tree (the golden inputs grow with the converters).
example=""
while IFS= read -r file; do
  name=${file%.xml}
  name=${name//\//_}
  add_input "$name" <"$file"
  if [ -z "$example" ] && [[ $file == examples/* ]]; then example=$name; fi
done < <(find examples tests -name '*.xml' -not -path 'tests/windows/*' | LC_ALL=C sort)
if [ -z "$example" ]; then
  echo "test-windows: no example job under examples/" >&2
  exit 1
fi
example_xml=$corpus/inputs/$example.xml

# The hostile numbers in every numeric field, under three sets of units.
cp tests/windows/hostile-numbers.txt "$corpus/hostile-numbers.txt"
template=$(<tests/windows/hostile-job.xml.in)
for units in "metric Gons Metres Celsius MilliBar" \
  "imperial DMSDegrees USSurveyFeet Fahrenheit InchHg" \
  "other Mils InternationalFeet Celsius mmHg"; do
  read -r unit_set angle distance temperature pressure <<<"$units"
  job=${template//@ANGLE@/$angle}
  job=${job//@DISTANCE@/$distance}
  job=${job//@TEMPERATURE@/$temperature}
  job=${job//@PRESSURE@/$pressure}
  n=0
  while IFS= read -r value; do
    n=$((n + 1))
    printf '%s\n' "${job//@VALUE@/$value}" | add_input "$(printf 'hostile-%s-%02d' "$unit_set" "$n")"
  done <tests/windows/hostile-numbers.txt
done

# The loader reads bytes alike on both systems: CR LF, a lone CR, Ctrl-Z,
# a NUL byte, a line longer than one piece.
after_line_2() {  # bytes to put behind the example's second line (a comment)
  sed -n 1,2p "$example_xml"
  printf "$1"
  sed 1,2d "$example_xml"
}
awk '{ printf "%s\r\n", $0 }' "$example_xml" | add_input loader-crlf
after_line_2 '<!-- a lone\rCR and a Ctrl-Z \x1A in a comment -->\n' | add_input loader-cr-ctrlz
after_line_2 '<!-- a NUL \x00 byte in a comment -->\n' | add_input loader-nul
after_line_2 "<!-- $(head -c 40000 /dev/zero | tr '\0' 'x') -->\n" | add_input loader-long-line
# The example job on one line, cut by the loader inside a number, and with
# line ends written as character references into its point names.
add_input loader-one-line <fuzz/seeds/2cd6c2048500d80de13d40fe6421b8d5e528a064
sed 's|<Name>\([^<]*\)</Name>|<Name>\1\&#13;\&#10;9=99999.999</Name>|' "$example_xml" |
  add_input forged-line-ends

# Failure rows: the input...
printf 'Survey notes, day 1\n' | add_input fail-not-xml
printf '' | add_input fail-empty
{ printf '\xEF\xBB\xBF'; cat "$example_xml"; } | add_input fail-bom
{ printf '\n'; cat "$example_xml"; } | add_input fail-leading-blank-line
printf '<?xml version="1.0"?>\n<JOBFile>\n<FieldBook>\n</JOBFile>\n' | add_input fail-bad-xml
printf '<?xml version="1.0"?>\n<Survey/>\n' | add_input fail-no-jobfile
printf '<?xml version="1.0"?>\n<JOBFile jobName="X">\n</JOBFile>\n' | add_input fail-no-fieldbook
add_case fail-missing-input inputs/no-such-job.xml "out/fail-missing-input.{ext}"
add_case fail-input-folder inputs/a-folder "out/fail-input-folder.{ext}"
# ... and the output.
add_case fail-output-is-input "inputs/$example.xml" "inputs/$example.xml"
add_case fail-output-folder-missing "inputs/$example.xml" "no-such-folder/out.{ext}"
add_case fail-output-is-folder "inputs/$example.xml" "out-dir/{ext}"
echo "$(wc -l <"$cases") inputs"

"$linux_build/tests/windows/talvex_reference" "$root/$linux_build/libTalvex2Q7Conv.so" "$corpus"

# The Wine program of an architecture's build (wine for x86, wine64 for x64),
# as its toolchain found it.
wine_of() {
  sed -n 's/^TALVEX_WINE:FILEPATH=//p' "$(build_of "$1")/CMakeCache.txt"
}

test_arch() {  # arch
  local arch=$1 preset build mingw dll
  preset=$(preset_of "$arch")
  build=$(build_of "$arch")
  mingw=$(mingw_of "$arch")
  echo "-- Windows $arch build (preset $preset, $build)"
  cmake --preset "$preset" -DTALVEX_WINE_TESTS=ON -DTALVEX_CORPUS_DIR="$root/$corpus" >/dev/null
  cmake --build --preset "$preset"

  dll=$build/Talvex2Q7Conv.dll
  echo "-- $arch Talvex2Q7Conv.dll: export table"
  "$mingw-objdump" -p "$dll" | sed -n '/^Export Address Table/,/^$/p;/^\[Ordinal\/Name Pointer\] Table/,/^$/p'
  echo "-- $arch Talvex2Q7Conv.dll: imported DLLs"
  "$mingw-objdump" -p "$dll" | sed -n 's/^\tDLL Name: /  /p'

  echo "-- $arch tests under $(basename "$(wine_of "$arch")")"
  ctest --preset "$preset" -j"$jobs"
}

for arch in $archs; do
  test_arch "$arch"
done

echo "-- Windows package"
zip=$(TALVEX_WINDOWS_ARCHS=$archs bash scripts/package-windows.sh | tail -n 1)
package=$(basename "$zip" .zip)
listing=$(cmake -E tar tf "$zip")
expected_files=(include/talvex2q7conv.h README.md lib/cmake/Talvex2Q7Conv/Talvex2Q7ConvConfig.cmake
  lib/cmake/Talvex2Q7Conv/Talvex2Q7ConvConfigVersion.cmake)
for arch in $archs; do
  expected_files+=("bin/$arch/Talvex2Q7Conv.dll" "bin/$arch/talvexconv.exe"
    "lib/$arch/Talvex2Q7Conv.lib" "lib/$arch/Talvex2Q7Conv.def"
    "lib/$arch/pkgconfig/talvex2q7conv.pc"
    "lib/cmake/Talvex2Q7Conv/$arch/Talvex2Q7ConvTargets.cmake")
done
for file in "${expected_files[@]}"; do
  if ! grep -qx "$package/$file" <<<"$listing"; then
    echo "test-windows: $zip lacks $file" >&2
    echo "$listing" >&2
    exit 1
  fi
done
unpacked=$(dirname "$zip")/check
rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$root/$zip")
prefix=$root/$unpacked/$package

# A host program of each architecture, built against the package as a user
# builds one: with the compiler against include/ and lib/<arch>/, and with
# CMake through find_package, which must pick lib/<arch>/ by itself. Each
# runs beside bin/<arch>/Talvex2Q7Conv.dll and converts like Linux.
for arch in $archs; do
  mingw=$(mingw_of "$arch")
  bin=$prefix/bin/$arch
  "$mingw-gcc-posix" -std=c99 -Wall -Wextra -Wpedantic -Werror -I "$prefix/include" \
    tests/install/consumer.c -L "$prefix/lib/$arch" -lTalvex2Q7Conv -o "$bin/consumer.exe"
  consumer_build=$unpacked/consumer-$arch
  cmake -S tests/install -B "$consumer_build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-${mingw%%-*}.cmake" \
    -DTalvex2Q7Conv_DIR="$prefix/lib/cmake/Talvex2Q7Conv" >/dev/null
  cmake --build "$consumer_build" -j"$jobs" >/dev/null
  cp "$consumer_build/consumer.exe" "$bin/consumer-cmake.exe"
  wine=$(wine_of "$arch")
  wineprefix=$root/$(build_of "$arch")/wineprefix
  for program in consumer consumer-cmake; do
    for format in q7 vorn; do
      rm -f "$corpus/out/package.$format"
      (cd "$corpus" && WINEPREFIX=$wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
        DISPLAY= "$wine" "$bin/$program.exe" "$format" "inputs/$example.xml" "out/package.$format")
      cmp "$corpus/out/package.$format" "$corpus/linux/$example.$format.out"
    done
  done
  echo "package $arch: consumer.exe and consumer-cmake.exe convert like Linux"
done
echo "Windows suite passed ($archs)."
