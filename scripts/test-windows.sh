#!/usr/bin/env bash
# The Windows build, tested under Wine:
#   1. a Linux build records how the Linux library converts the corpus (every
#      XML input under examples/ and tests/, a small job filled with each
#      hostile number of tests/windows/hostile-numbers.txt, loader variants
#      and every failure row) and how it reads and prints numbers;
#   2. the MinGW cross build (preset "windows") makes Talvex2Q7Conv.dll,
#      talvexconv.exe and the 32-bit test host programs;
#   3. ctest runs the hosts under Wine: six exports, the calling convention,
#      every conversion equal to the Linux record byte for byte, the error
#      channel with the real message box, the version resource;
#   4. the zip of scripts/package-windows.sh is checked, and a C program is
#      built against its header and import library and run.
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
  wine wine32:i386

root=$PWD
linux_build=${TALVEX_WINE_LINUX_BUILD:-build-wlin}
windows_build=build-windows  # the binary folder of the "windows" preset
corpus=$windows_build/corpus
jobs=2

echo "-- Linux reference build ($linux_build)"
cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVEX_WERROR=ON \
  -DTALVEX_BUILD_TESTS=OFF -DTALVEX_WINE_TESTS=ON >/dev/null
cmake --build "$linux_build" -j"$jobs" --target Talvex2Q7Conv talvex_reference

echo "-- Corpus ($corpus)"
rm -rf "$corpus"
mkdir -p "$corpus"/inputs "$corpus"/linux "$corpus"/windows "$corpus"/out \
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

echo "-- Windows build (preset windows, $windows_build)"
cmake --preset windows -DTALVEX_WINE_TESTS=ON >/dev/null
cmake --build --preset windows

echo "-- Talvex2Q7Conv.dll: export table"
dll=$windows_build/Talvex2Q7Conv.dll
i686-w64-mingw32-objdump -p "$dll" | sed -n '/^Export Address Table/,/^$/p;/^\[Ordinal\/Name Pointer\] Table/,/^$/p'
echo "-- Talvex2Q7Conv.dll: imported DLLs"
i686-w64-mingw32-objdump -p "$dll" | sed -n 's/^\tDLL Name: /  /p'

echo "-- Tests under Wine"
ctest --preset windows -j"$jobs"

echo "-- Windows package"
zip=$(bash scripts/package-windows.sh | tail -n 1)
package=$(basename "$zip" .zip)
listing=$(cmake -E tar tf "$zip")
for file in bin/Talvex2Q7Conv.dll bin/talvexconv.exe lib/Talvex2Q7Conv.lib lib/Talvex2Q7Conv.def \
  include/talvex2q7conv.h; do
  if ! grep -qx "$package/$file" <<<"$listing"; then
    echo "test-windows: $zip lacks $file" >&2
    echo "$listing" >&2
    exit 1
  fi
done
unpacked=$windows_build/package-check
rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$root/$zip")
consumer=$unpacked/$package/bin/consumer.exe
i686-w64-mingw32-gcc-posix -std=c99 -Wall -Wextra -Wpedantic -Werror \
  -I "$unpacked/$package/include" tests/install/consumer.c \
  -L "$unpacked/$package/lib" -lTalvex2Q7Conv -o "$consumer"
export WINEPREFIX=$root/$windows_build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
for format in q7 vorn; do
  rm -f "$corpus/out/package.$format"
  (cd "$corpus" && wine "$root/$consumer" "$format" "inputs/$example.xml" "out/package.$format")
  cmp "$corpus/out/package.$format" "$corpus/linux/$example.$format.out"
done
echo "Windows suite passed."
