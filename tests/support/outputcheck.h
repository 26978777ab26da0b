// Structural checks of converted files, for tests that cannot know the
// exact output of a hostile or generated input but can still tell a sound
// file from a damaged one. Each returns "" for a sound file, or a short
// description of the first defect found. No test framework is used here,
// so the fuzz targets share these checks.
#ifndef TALVEX_TESTS_SUPPORT_OUTPUTCHECK_H_
#define TALVEX_TESTS_SUPPORT_OUTPUTCHECK_H_

#include <string>

// A Q7 file: lines numbered 1, 2, 3, ... each laid out as "For Q7|Adr",
// the address, the 3-byte block identifier, the 27-byte text, three value
// blocks (empty, or a 2-byte code, a printf number and a 4-byte unit) and
// the closing character with CR LF. Exactly 121 bytes unless an address or
// value is too wide for its columns. The fixed fields may hold any byte, so
// the check walks the layout instead of splitting at line ends.
std::string CheckQ7Output(const std::string& bytes);

// A Vorn file: "label=text" lines ending in CR LF, the label a decimal
// number and the text at most 101 bytes (the writer puts no CR or LF of a
// text into a line). With `strict` false a piece between two line ends
// only has to stay within the longest possible line.
std::string CheckVornOutput(const std::string& bytes, bool strict);

#endif  // TALVEX_TESTS_SUPPORT_OUTPUTCHECK_H_
