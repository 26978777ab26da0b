/*
 * Checks the layout of converted Q7 and Vorn files byte by byte without parsing them fully. For
 * Q7, a Q7Walker moves one cursor through the bytes. It matches literal pieces with Take, passes
 * over free-form columns with Skip, and parses each value block to check its number against the
 * decimals that its code and unit call for. For Vorn, the file is split at CR LF and each line is
 * checked against length limits and, in strict mode, against the label=text shape. Both checks
 * stop at the first defect and report it with its 1-based line number through At.
 */
#include "support/outputcheck.h"

#include <cstdio>
#include <cstring>

namespace {

// 17 head bytes ("For Q7|Adr ", five address columns, '|'), plus 32 for the identifier, blank,
// text and '|', plus three value blocks of 23, plus the closing byte and CR LF (3), give 121.
constexpr size_t kQ7LineLength = 121;
constexpr size_t kVornTextLength = 101;
// The 11-byte label allows ten digits plus a leading minus sign, which matches the strict label
// check in CheckVornOutput.
constexpr size_t kVornLongestLine = 11 + 1 + kVornTextLength;  // label, '=', text

std::string At(const char* what, size_t line) {
  return std::string(what) + " in line " + std::to_string(line);
}

// Strips the blanks that printf's left alignment added behind a field.
std::string Unpadded(const std::string& field) {
  size_t end = field.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : field.substr(0, end + 1);
}

// The decimals a value block gets from its unit and code (later rules win).
size_t Decimals(const std::string& code, const std::string& unit) {
  size_t decimals = 4;
  if (unit == "gon") decimals = 5;
  if (unit ==
          "\xB0"
          "C" ||
      unit == "hPa")
    decimals = 1;
  if (code == "m") decimals = 6;
  return decimals;
}

// A number as "%.Nf" prints it: [-]digits[.N digits], or inf / nan.
bool IsPrintedNumber(const std::string& number, size_t decimals) {
  // The only caller passes a non-empty string. i starts past a leading minus, so both the inf/nan
  // test and the digit scan see the unsigned part. Example: "-12.50000" with 5 decimals has two
  // digits, the '.' at index 3 and 9 - 3 - 1 = 5 fractional digits, so it passes.
  size_t i = number[0] == '-' ? 1 : 0;
  std::string body = number.substr(i);
  if (body == "inf" || body == "nan") return true;
  size_t digits = 0;
  while (i < number.size() && number[i] >= '0' && number[i] <= '9') ++i, ++digits;
  if (digits == 0) return false;
  if (decimals == 0) return i == number.size();
  if (i >= number.size() || number[i] != '.') return false;
  return number.size() - i - 1 == decimals &&
         number.find_first_not_of("0123456789", i + 1) == std::string::npos;
}

class Q7Walker {
 public:
  explicit Q7Walker(const std::string& bytes) : bytes_(bytes) {}

  std::string Check() {
    while (pos_ < bytes_.size()) {
      ++line_;
      size_t start = pos_;
      bool wide = false;
      char address[16];
      // Line numbers above 99999 print wider than five columns. The head is still matched against
      // that wider text, and wide then lifts the fixed 121-byte length check for this line.
      snprintf(address, sizeof address, "%5zu", line_);
      if (!Take(std::string("For Q7|Adr ") + address + "|")) return At("bad head", line_);
      if (strlen(address) > 5) wide = true;
      // Skip only checks that enough bytes remain, so the identifier and text columns may hold any
      // byte, including CR or LF.
      if (!Skip(3) || !Take(" ") || !Skip(27) || !Take("|")) return At("bad text", line_);
      for (int block = 0; block < 3; ++block) {
        std::string error = ValueBlock(&wide);
        if (!error.empty()) return At(error.c_str(), line_);
      }
      if (!Skip(1) || !Take("\r\n")) return At("bad line end", line_);
      if (!wide && pos_ - start != kQ7LineLength) return At("wrong length", line_);
    }
    return "";
  }

 private:
  bool Take(const std::string& expected) {
    if (bytes_.compare(pos_, expected.size(), expected) != 0) return false;
    pos_ += expected.size();
    return true;
  }
  bool Skip(size_t n) {
    // Written as a subtraction so that pos_ + n cannot overflow; pos_ never passes the size.
    if (bytes_.size() - pos_ < n) return false;
    pos_ += n;
    return true;
  }

  std::string ValueBlock(bool* wide) {
    // An empty block is 22 blanks and '|'. A full one is a 2-byte code, a blank, a 14-column
    // right-aligned number, a blank and a 4-byte unit, also 22 bytes before '|'.
    if (Take(std::string(22, ' ') + "|")) return "";
    if (bytes_.size() - pos_ < 3) return "cut value block";
    std::string code = Unpadded(bytes_.substr(pos_, 2));
    pos_ += 2;
    if (!Take(" ")) return "bad value block";
    size_t field = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] == ' ') ++pos_;
    size_t number_start = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != ' ') ++pos_;
    std::string number = bytes_.substr(number_start, pos_ - number_start);
    // width counts the leading blanks plus the number. A number longer than 14 columns may only
    // widen the field if it starts right at the field, with no padding in front.
    size_t width = pos_ - field;
    if (number.empty() || width < 14) return "bad value";
    if (width > 14) {
      if (number_start != field) return "bad value padding";
      *wide = true;
    }
    if (!Take(" ") || bytes_.size() - pos_ < 5) return "bad unit";
    std::string unit = Unpadded(bytes_.substr(pos_, 4));
    pos_ += 4;
    if (!Take("|")) return "bad block end";
    // The number is judged only after the whole block has been consumed, so a well-shaped block
    // with a badly printed number is reported with the number itself.
    if (!IsPrintedNumber(number, Decimals(code, unit))) return "bad number '" + number + "'";
    return "";
  }

  // This is a reference, so the walker must not outlive the string it checks; CheckQ7Output only
  // uses it as a temporary.
  const std::string& bytes_;
  size_t pos_ = 0;
  size_t line_ = 0;
};

}  // namespace

std::string CheckQ7Output(const std::string& bytes) {
  return Q7Walker(bytes).Check();
}

std::string CheckVornOutput(const std::string& bytes, bool strict) {
  if (bytes.empty()) return "";
  // Because the file is known to end in CR LF, the find in the loop always finds a line end, and
  // end is never npos.
  if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0) {
    return "no line end at the end of the file";
  }
  size_t line = 0;
  for (size_t pos = 0; pos < bytes.size();) {
    ++line;
    size_t end = bytes.find("\r\n", pos);
    std::string text = bytes.substr(pos, end - pos);
    pos = end + 2;
    if (text.size() > kVornLongestLine) return At("line too long", line);
    // Non-strict mode accepts any bytes in a line and only bounds its length.
    if (!strict) continue;
    size_t i = text[0] == '-' ? 1 : 0;
    size_t digits_end = text.find_first_not_of("0123456789", i);
    // The label needs at least one digit and must be followed directly by '='.
    if (digits_end == i || digits_end == std::string::npos || text[digits_end] != '=') {
      return At("no label", line);
    }
    if (digits_end - i > 10) return At("label too long", line);
    // Counts the text after '='. Example: "12=abc" has digits_end 2, so its text is 6 - 2 - 1 = 3
    // bytes.
    if (text.size() - digits_end - 1 > kVornTextLength) return At("text too long", line);
  }
  return "";
}
