#include "text/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of each byte as a hexadecimal digit, 0xFF for any other byte:
// one load per digit in the integer readers, whose IDs are mostly eight
// hex digits.
struct DigitTable {
  unsigned char value[256];
  constexpr DigitTable() : value() {
    for (int c = 0; c < 256; ++c) {
      value[c] = static_cast<unsigned char>(c >= '0' && c <= '9'   ? c - '0'
                                            : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                   : 0xFF);
    }
  }
};
constexpr DigitTable kDigits;

inline unsigned DigitValue(char c) {
  return kDigits.value[static_cast<unsigned char>(c)];
}
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Case-insensitive prefix test against a lower-case word.
bool StartsWithWord(const char* s, const char* word) {
  for (; *word; ++s, ++word) {
    if (Lower(*s) != *word) return false;
  }
  return true;
}

const char* SkipSpace(const char* s) {
  while (IsSpace(*s)) ++s;
  return s;
}

// Reads an exponent's digits ("e-12", "p+3") behind `s` if there is a
// well-formed one; returns the end and the value, saturated far beyond any
// double's range.
const char* ParseExponent(const char* s, int64_t* exponent) {
  const char* p = s + 1;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!IsDigit(*p)) return s;
  int64_t value = 0;
  for (; IsDigit(*p); ++p) {
    if (value < 100000000) value = value * 10 + (*p - '0');
  }
  *exponent = negative ? -value : value;
  return p;
}

// The magnitude a syntactically valid number would have, as a power of its
// base: >= 0 means at least 1. Used only to tell overflow from underflow.
int64_t RoughExponent(const char* digits, const char* end, int64_t exponent, int digit_bits) {
  int64_t position = 0;  // digits before the point, from the first non-zero digit
  bool seen_point = false;
  bool seen_nonzero = false;
  for (const char* p = digits; p < end; ++p) {
    if (*p == '.') {
      seen_point = true;
      continue;
    }
    if (!seen_nonzero && *p == '0') {
      if (seen_point) --position;
      continue;
    }
    if (!seen_nonzero) seen_nonzero = true;
    if (!seen_point) ++position;
  }
  return position * digit_bits + exponent;  // digit_bits: 1 for decimal, 4 for hex
}

// The value of the decimal digits [digits, end) (with at most one '.')
// times 10^exponent, when the quick way gives the correctly rounded result:
// the digits, without the point, make an integer below 2^53 and the power
// of ten is at most 22 either way, so both are exact doubles and the one
// multiplication or division rounds once, as from_chars does. Returns false
// for any other number.
bool QuickDecimal(const char* digits, const char* end, int64_t exponent, double* out) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr uint64_t kExactLimit = uint64_t{1} << 53;
  uint64_t mantissa = 0;
  int64_t after_point = 0;
  bool seen_point = false;
  for (const char* p = digits; p < end; ++p) {
    if (*p == '.') {
      seen_point = true;
      continue;
    }
    mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
    if (mantissa >= kExactLimit) return false;  // also keeps the product from overflowing
    if (seen_point) ++after_point;
  }
  int64_t power = exponent - after_point;
  if (power < -22 || power > 22) return false;
  double value = static_cast<double>(mantissa);
  *out = power < 0 ? value / kPowers[-power] : value * kPowers[power];
  return true;
}

// ParseDouble after the white space and the sign, for every number that
// is not a short plain decimal; kept out of line so that the quick path
// stays small.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
const char*
ParseDoubleSlowly(const char* p, bool negative, double* out) {
  // Longer plain decimals: read them in one pass when the quick way is
  // exact (see QuickDecimal); anything else -- an exponent, a hex float,
  // inf, nan, too many digits -- goes the long way.
  {
    constexpr uint64_t kExactLimit = uint64_t{1} << 53;
    uint64_t mantissa = 0;
    int digit_count = 0;
    int after_point = 0;
    bool seen_point = false;
    const char* q = p;
    for (;; ++q) {
      if (*q >= '0' && *q <= '9') {
        mantissa = mantissa * 10 + static_cast<uint64_t>(*q - '0');
        if (mantissa >= kExactLimit) break;
        ++digit_count;
        after_point += seen_point ? 1 : 0;
      } else if (*q == '.' && !seen_point) {
        seen_point = true;
      } else {
        break;
      }
    }
    char next = *q;
    if (digit_count > 0 && mantissa < kExactLimit && after_point <= 22 && next != 'e' &&
        next != 'E' && next != 'x' && next != 'X' && !(next >= '0' && next <= '9')) {
      static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
      double value = static_cast<double>(mantissa) / kPowers[after_point];
      *out = negative ? -value : value;
      return q;
    }
  }

  if (StartsWithWord(p, "inf")) {
    p += StartsWithWord(p, "infinity") ? 8 : 3;
    *out = negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
    return p;
  }
  if (StartsWithWord(p, "nan")) {
    p += 3;
    if (*p == '(') {
      const char* q = p + 1;
      while (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_') ++q;
      if (*q == ')') p = q + 1;
    }
    double nan = std::numeric_limits<double>::quiet_NaN();
    *out = negative ? -nan : nan;
    return p;
  }

  bool hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
             (HexValue(p[2]) >= 0 || (p[2] == '.' && HexValue(p[3]) >= 0));
  const char* digits = hex ? p + 2 : p;
  const char* q = digits;
  int digit_count = 0;
  auto is_digit = [hex](char c) { return hex ? HexValue(c) >= 0 : IsDigit(c); };
  while (is_digit(*q)) ++q, ++digit_count;
  if (*q == '.') {
    ++q;
    while (is_digit(*q)) ++q, ++digit_count;
  }
  if (digit_count == 0) return nullptr;
  const char* mantissa_end = q;
  int64_t exponent = 0;
  if (hex ? (*q == 'p' || *q == 'P') : (*q == 'e' || *q == 'E')) q = ParseExponent(q, &exponent);

  double value = 0.0;
  if (!hex && QuickDecimal(digits, mantissa_end, exponent, &value)) {
    *out = negative ? -value : value;
    return q;
  }
  auto result =
      std::from_chars(digits, q, value, hex ? std::chars_format::hex : std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    bool overflow = RoughExponent(digits, mantissa_end, exponent, hex ? 4 : 1) >= 0;
    value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc() || result.ptr != q) {
    // Cannot happen for the syntax checked above; read nothing rather than guess.
    return nullptr;
  }
  *out = negative ? -value : value;
  return q;
}

}  // namespace

const char* ParseDouble(const char* s, double* out) {
  const char* p = SkipSpace(s);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';

  // Most numbers are short plain decimals ("3512054.886"): at most 15
  // digits make an integer below 10^15 < 2^53 and at most 15 decimals a
  // power of ten that is an exact double, so the one division rounds once,
  // exactly as ParseDoubleSlowly would give it (see QuickDecimal).
  {
    const char* q = p;
    uint64_t mantissa = 0;
    unsigned digit;
    while ((digit = static_cast<unsigned>(*q) - '0') < 10) {
      mantissa = mantissa * 10 + digit;  // may wrap beyond 19 digits: then unused
      ++q;
    }
    size_t digits = static_cast<size_t>(q - p);
    size_t decimals = 0;
    if (*q == '.') {
      const char* fraction = ++q;
      while ((digit = static_cast<unsigned>(*q) - '0') < 10) {
        mantissa = mantissa * 10 + digit;
        ++q;
      }
      decimals = static_cast<size_t>(q - fraction);
      digits += decimals;
    }
    char next = *q;
    if (digits > 0 && digits <= 15 && next != 'e' && next != 'E' && next != 'x' && next != 'X') {
      static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
      double value = static_cast<double>(mantissa) / kPowers[decimals];
      *out = negative ? -value : value;
      return q;
    }
  }

  return ParseDoubleSlowly(p, negative, out);
}

const char* ParseInteger(const char* s, int base, uint32_t* out) {
  const char* p = SkipSpace(s);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) p += 2;
  uint32_t value = 0;
  const char* start = p;
  const unsigned limit = static_cast<unsigned>(base);
  for (unsigned digit; (digit = DigitValue(*p)) < limit; ++p) value = value * limit + digit;
  if (p == start) return nullptr;
  *out = negative ? 0u - value : value;
  return p;
}

namespace {

// sscanf's result for a conversion that read nothing.
int NothingRead(const char* s) {
  return *SkipSpace(s) == '\0' ? -1 : 0;
}

}  // namespace

double ReadDouble(const char* s) {
  double value = 0.0;
  return ParseDouble(s, &value) ? value : 0.0;
}

int ScanDouble(const char* s, double* out) {
  double value;
  if (!ParseDouble(s, &value)) return NothingRead(s);
  *out = value;
  return 1;
}

int ScanInt(const char* s, int32_t* out) {
  uint32_t value;
  if (!ParseInteger(s, 10, &value)) return NothingRead(s);
  *out = static_cast<int32_t>(value);
  return 1;
}

int ScanUnsigned(const char* s, uint32_t* out) {
  uint32_t value;
  if (!ParseInteger(s, 10, &value)) return NothingRead(s);
  *out = value;
  return 1;
}

int ScanHex(const char* s, uint32_t* out) {
  uint32_t value;
  if (!ParseInteger(s, 16, &value)) return NothingRead(s);
  *out = value;
  return 1;
}
