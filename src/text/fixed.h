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

#include "text/copybytes.h"

namespace fixed_internal {

constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr uint32_t kIntegerScale[] = {1,      10,      100,      1000,      10000,
                                      100000, 1000000, 10000000, 100000000, 1000000000};
// "00" to "99": digits are written two at a time.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324"
    "25262728293031323334353637383940414243444546474849"
    "50515253545556575859606162636465666768697071727374"
    "75767778798081828384858687888990919293949596979899";

// Writes the two digits of `n` (below 100) in front of `p`.
inline char* PutPair(char* p, uint32_t n) {
  p -= 2;
  memcpy(p, kPairs + 2 * n, 2);
  return p;
}

// Writes exactly `count` digits of `n` (leading zeros included) in front
// of `p`; returns where they begin.
inline char* PutDigits(char* p, uint32_t n, int count) {
  for (; count >= 2; count -= 2) {
    uint32_t rest = n / 100;
    p = PutPair(p, n - rest * 100);
    n = rest;
  }
  if (count > 0) *--p = static_cast<char>('0' + n % 10);
  return p;
}

// Writes the digits of `n` (at least one) in front of `p`.
inline char* PutNumber(char* p, uint32_t n) {
  while (n >= 100) {
    uint32_t rest = n / 100;
    p = PutPair(p, n - rest * 100);
    n = rest;
  }
  if (n >= 10) return PutPair(p, n);
  *--p = static_cast<char>('0' + n);
  return p;
}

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
  // The text is made backwards in `text` (15 digits, a point and a sign at
  // most), then placed right-aligned.
  char text[32];
  char* const stop = text + sizeof text;
  char* p = stop;
  if (D > 0) {
    p = fixed_internal::PutDigits(p, decimal, D);
    *--p = '.';
  }
  if (integer >= 100000000) {
    // Eight low digits, then the rest (below 10^7): 32-bit steps only.
    uint32_t high = static_cast<uint32_t>(integer / 100000000);
    p = fixed_internal::PutDigits(p, static_cast<uint32_t>(integer - uint64_t{high} * 100000000),
                                  8);
    p = fixed_internal::PutNumber(p, high);
  } else {
    p = fixed_internal::PutNumber(p, static_cast<uint32_t>(integer));
  }
  if (negative) *--p = '-';
  size_t length = static_cast<size_t>(stop - p);
  size_t size = length < width ? width : length;
  if (static_cast<size_t>(end - out) < size) return nullptr;
  if (width > 0) memset(out, ' ', width);  // the padding, overwritten where the digits go
  CopyBytes(out + size - length, p, length);
  return out + size;
}

#endif  // TALVEX_TEXT_FIXED_H_
