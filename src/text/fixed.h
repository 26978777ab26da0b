// The quick way of writing a double as printf's "%*.*f" does, shared by
// FormatFixed and the Q7 line writer (which calls it with a constant
// precision, so that the divisions below become multiplications).
//
// The value times 10^D is rounded to an integer in double arithmetic. The
// product differs from the exact one by at most half a unit in its last
// place, so when no half lies within a whole unit of it, the exact product
// rounds (as printf rounds it) to the same integer. Values that close to a
// half, and values whose product reaches 10^15 (where units stop being
// exact), are declined: the caller then takes the exact, slower way.
#ifndef TALVEX_TEXT_FIXED_H_
#define TALVEX_TEXT_FIXED_H_

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fixed_internal {

constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr uint32_t kIntegerScale[] = {1,      10,      100,      1000,      10000,
                                      100000, 1000000, 10000000, 100000000, 1000000000};

}  // namespace fixed_internal

// Writes `value` with D decimals right-aligned in `width` columns into
// [out, end), without a terminator, and returns the end of the text; null
// (having written nothing to count on) when the quick way cannot be sure
// of printf's digits or the text does not fit. Infinities and NaNs are
// declined too.
template <int D>
inline char* QuickFixed(double value, size_t width, char* out, char* end) {
  static_assert(D >= 0 && D <= 9, "up to nine decimals");
  double scaled = std::fabs(value) * fixed_internal::kScale[D];
  if (!(scaled < 1e15)) return nullptr;  // also infinities and NaNs
  double whole = std::floor(scaled);
  double fraction = scaled - whole;  // exact
  if (std::fabs(fraction - 0.5) <= scaled * 0x1p-52) return nullptr;
  uint64_t digits = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  uint64_t integer = digits / fixed_internal::kIntegerScale[D];
  uint32_t decimal = static_cast<uint32_t>(digits % fixed_internal::kIntegerScale[D]);
  bool negative = std::signbit(value);  // printf keeps the sign of -0.0 and of -0.00001
  size_t integerDigits = 1;
  for (uint64_t rest = integer; rest >= 10; rest /= 10) ++integerDigits;
  size_t size = (negative ? 1 : 0) + integerDigits + (D > 0 ? D + 1 : 0);
  if (size < width) size = width;
  if (static_cast<size_t>(end - out) < size) return nullptr;
  if (width > 0) memset(out, ' ', width);  // the padding, overwritten where the digits go
  char* p = out + size;
  for (int i = 0; i < D; ++i) {
    *--p = static_cast<char>('0' + decimal % 10);
    decimal /= 10;
  }
  if (D > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + integer % 10);
    integer /= 10;
  } while (integer != 0);
  if (negative) *--p = '-';
  return out + size;
}

#endif  // TALVEX_TEXT_FIXED_H_
