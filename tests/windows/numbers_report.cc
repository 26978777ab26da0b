/*
 * Builds one text report of how the number routines parse and print. For each given text it
 * records what ParseDouble, ScanDouble, ScanInt, ScanUnsigned, ScanHex and ReadDouble make of it.
 * It then prints a fixed list of awkward doubles through every conversion in kDoubleFormats, with
 * Bits giving each value's raw pattern. After that come negative NaNs mixed among other arguments,
 * FormatFixed cut short by small buffers, and integers and strings at several widths. ReadLines
 * splits a file into lines.
 */
#include "numbers_report.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

#include "text/format.h"
#include "text/numbers.h"

namespace {

// The conversions the converters print numbers with, and a few more.
const char* const kDoubleFormats[] = {"%f",   "%.0f",  "%.1f",   "%.3f",    "%.4f",  "%.5f",
                                      "%.6f", "%.8f",  "%12.4f", "%-12.3f", "%+.3f", "%08.2f",
                                      "%g",   "%.10g", "%.17g",  "%e",      "%.3E",  "%G"};

std::string Bits(double value) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  return Format("%016llx", static_cast<unsigned long long>(bits)).GetChars();
}

// A text of 100 bytes shows as its first 30 bytes, then "...100 bytes]"; texts of up to 60 bytes
// are shown whole.
std::string Quote(const std::string& text) {
  if (text.size() <= 60) return "[" + text + "]";
  return "[" + text.substr(0, 30) + "..." + std::to_string(text.size()) + " bytes]";
}

// Whether the library's own formatter writes `format` ("%[width][.prec]f"
// without flags): the only way the library prints a double, and the only
// one that spells a NaN's sign alike everywhere (MinGW's printf drops it).
bool OwnFormat(const char* format) {
  // Expects at least "%" and a letter. "%12.4f" passes; "%08.2f" fails on its leading zero flag;
  // "%+.3f" fails because '+' stops strspn.
  size_t length = strlen(format);
  return format[length - 1] == 'f' && strspn(format + 1, "0123456789.") == length - 2 &&
         format[1] != '0';
}

void ReportDouble(double value, std::string* report) {
  *report += "  bits " + Bits(value) + "\n";
  for (const char* format : kDoubleFormats) {
    // A negative NaN is printed only through the library's own forms, whose output does not depend
    // on the platform's printf.
    if (std::isnan(value) && std::signbit(value) && !OwnFormat(format)) continue;
    *report += std::string("  ") + format + " -> [" + Format(format, value).GetChars() + "]\n";
  }
}

}  // namespace

std::string NumbersReport(const std::vector<std::string>& texts) {
  std::string report;
  for (const std::string& text : texts) {
    const char* s = text.c_str();
    report += "text " + Quote(text) + "\n";

    double parsed = -1.0;
    const char* end = ParseDouble(s, &parsed);
    // Counts the characters ParseDouble consumed, or "none" when it returns null.
    report += "  ParseDouble used " + (end ? std::to_string(end - s) : std::string("none")) + "\n";
    // Starting at -1.0 makes an untouched result show as that value's bits.
    double scanned = -1.0;
    report +=
        "  ScanDouble " + std::to_string(ScanDouble(s, &scanned)) + " " + Bits(scanned) + "\n";
    // These starting values show up in the report whenever a scan leaves its result unwritten.
    int32_t i = -1;
    uint32_t u = 7, h = 7;
    int ri = ScanInt(s, &i), ru = ScanUnsigned(s, &u), rh = ScanHex(s, &h);
    report += Format("  ScanInt %d %d, ScanUnsigned %d %u, ScanHex %d %lx\n", ri, i, ru, u, rh,
                     static_cast<unsigned long>(h))
                  .GetChars();
    report += "  ReadDouble\n";
    ReportDouble(ReadDouble(s), &report);
  }

  // The exact halves show which way %.0f and %.1f round ties; the rest cover extremes, denormals,
  // infinities and both NaN signs.
  const double awkward[] = {0.0,
                            -0.0,
                            0.5,
                            1.5,
                            2.5,
                            -0.0005,
                            0.125,
                            1e15 + 0.3,
                            1e22,
                            1e308,
                            -1e308,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::quiet_NaN(),
                            5430120.5125,
                            399.99995,
                            359.9999999999};
  for (double value : awkward) {
    report += "value\n";
    ReportDouble(value, &report);
  }

  // Negative NaNs among other arguments, with widths, and cut short by
  // small buffers (the Q7 writer formats into the room it has left).
  const double nan = -std::numeric_limits<double>::quiet_NaN();
  report += "mixed\n";
  // Negating the negative NaN gives a positive one, so both signs appear between ordinary
  // arguments and widths.
  report += Format("  [%s|%d|%.3f|%12.4f|%f|%5.1f|%%|%c|%14.6f]\n", "CP1", -7, nan, -nan, nan,
                   -12.25, 'x', -nan)
                .GetChars();
  // The whole 48-byte buffer is printed, with every byte prefilled with '#', so anything written
  // at or past cut + size shows.
  for (size_t size : {0, 1, 4, 8, 13, 14, 40}) {
    char cut[48];
    memset(cut, '#', sizeof cut);
    char* end = FormatFixed(nan, 4, cut, cut + size, 12);
    report += "  size " + std::to_string(size) + ": " +
              (end == nullptr ? std::string("none") : std::to_string(end - cut)) + " [" +
              std::string(cut, sizeof cut) + "]\n";
  }

  report += "integers and texts\n";
  // The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit in an
  // int.
  const int ints[] = {0, -1, 7, 123456, 2147483647, -2147483647 - 1};
  for (int value : ints) {
    report += Format("  [%d] [%5d] [%-5d|] [%05d] [%u] [%x] [%08X]\n", value, value, value, value,
                     static_cast<unsigned>(value), static_cast<unsigned>(value),
                     static_cast<unsigned>(value))
                  .GetChars();
  }
  // The literal is split after \xB0 so the following C is not read as another hex digit. The last
  // word is longer than 27 bytes, so %-27.27s cuts it.
  const char* words[] = {"", "CP1",
                         "Temperatur \xB0"
                         "C",
                         "KOORDINATEN/AUFNAHME/ plus a long tail"};
  for (const char* word : words) {
    report += Format("  [%s] [%-27s] [%27s] [%-27.27s] [%.3s]\n", word, word, word, word, word)
                  .GetChars();
  }
  return report;
}

// Reading in binary keeps the carriage return, and one trailing '\r' is dropped, so CRLF and LF
// files give the same lines. A file that cannot be opened gives no lines.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}
