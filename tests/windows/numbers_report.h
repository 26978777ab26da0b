// A text report of how this build reads and prints numbers: every number
// reader of text/numbers.h applied to each hostile text, and Format applied
// to the values read and to a fixed set of awkward values. The Linux and
// the Windows builds must produce the same report, byte for byte.
#ifndef TALVEX_TESTS_WINDOWS_NUMBERS_REPORT_H_
#define TALVEX_TESTS_WINDOWS_NUMBERS_REPORT_H_

#include <string>
#include <vector>

std::string NumbersReport(const std::vector<std::string>& texts);

// The lines of the hostile numbers table (one text a line, as stored).
std::vector<std::string> ReadLines(const std::string& path);

#endif  // TALVEX_TESTS_WINDOWS_NUMBERS_REPORT_H_
