#include "text/format.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Room for the usual results; longer ones take the general path.
constexpr size_t kQuick = 512;

// "%.<precision>f" of `value` the quick way, into [out, end); returns the
// end of the text, or null when the quick way cannot be sure of printf's
// result (the caller then uses to_chars, which is exact). The value times
// 10^precision is rounded to an integer: the product is off the exact one
// by at most half a unit in its last place, which can change the rounding
// only when the product lies that close to a half -- those values, and
// values too large for the product to be exact to a unit, are declined.
char* FixedQuickly(double value, int precision, char* out, char* end) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (precision > 9) return nullptr;
  double scaled = std::fabs(value) * kPowers[precision];
  if (!(scaled < 4.0e15)) return nullptr;
  double whole = std::floor(scaled);
  double fraction = scaled - whole;  // exact
  double slack = scaled * 2.3e-16;   // at least one unit in the last place
  if (std::fabs(fraction - 0.5) <= slack) return nullptr;
  uint64_t units = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);

  // The digits of `units`, at least precision + 1 of them, with the point
  // put in front of the last `precision`.
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units != 0 || count <= precision);
  size_t size =
      static_cast<size_t>(count) + (precision > 0 ? 1 : 0) + (std::signbit(value) ? 1 : 0);
  if (static_cast<size_t>(end - out) < size) return nullptr;
  char* at = out;
  if (std::signbit(value)) *at++ = '-';  // printf keeps the sign of -0.0 and of -0.0001
  while (count > precision) *at++ = digits[--count];
  if (precision > 0) *at++ = '.';
  while (count > 0) *at++ = digits[--count];
  return at;
}

}  // namespace

char* FormatFixed(double value, int precision, char* out, char* end) {
  if (!std::isfinite(value) || precision < 0) return nullptr;
  char* written = FixedQuickly(value, precision, out, end);
  if (written != nullptr) return written;
  std::to_chars_result result = std::to_chars(out, end, value, std::chars_format::fixed, precision);
  return result.ec == std::errc() ? result.ptr : nullptr;
}

namespace {

// Formats the conversions the converters use most -- "%d", "%s" and
// "%.<precision>f" of a finite value -- and plain text, without the C
// library's printf; to_chars gives printf's digits exactly (the shortest
// correctly rounded fixed-point form of the value's exact binary value).
// Returns the length written to `out` (NUL-terminated), or -1 when the
// format holds anything else, the value is not finite, or the result would
// not fit: the caller then uses vsnprintf.
int QuickFormat(char (&out)[kQuick], const char* format, va_list args) {
  char* at = out;
  char* const end = out + kQuick - 1;  // room for the terminator
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      if (at == end) return -1;
      *at++ = *p;
      continue;
    }
    ++p;
    if (*p == 'd') {
      std::to_chars_result result = std::to_chars(at, end, va_arg(args, int));
      if (result.ec != std::errc()) return -1;
      at = result.ptr;
    } else if (*p == 's') {
      const char* text = va_arg(args, const char*);
      if (text == nullptr) return -1;
      size_t length = strlen(text);
      if (length > static_cast<size_t>(end - at)) return -1;
      memcpy(at, text, length);
      at += length;
    } else if (*p == '.' && p[1] >= '0' && p[1] <= '9') {
      int precision = p[1] - '0';
      p += 2;
      if (*p >= '0' && *p <= '9') precision = precision * 10 + (*p++ - '0');
      if (*p != 'f') return -1;
      char* written = FormatFixed(va_arg(args, double), precision, at, end);
      if (written == nullptr) return -1;
      at = written;
    } else {
      return -1;
    }
  }
  *at = '\0';
  return static_cast<int>(at - out);
}

// The general path: vsnprintf into `small`, or into *big when the text
// does not fit. Returns the text.
const char* FormatSlowly(char (&small)[256], std::unique_ptr<char[]>* big, const char* format,
                         va_list args) {
  va_list again;
  va_copy(again, args);
  int needed = vsnprintf(small, sizeof small, format, args);
  if (needed < 0 || static_cast<size_t>(needed) < sizeof small) {
    va_end(again);
    if (needed < 0) throw std::bad_alloc();
    return small;
  }
  try {
    big->reset(new char[static_cast<size_t>(needed) + 1]);
  } catch (...) {
    va_end(again);
    throw;
  }
  vsnprintf(big->get(), static_cast<size_t>(needed) + 1, format, again);
  va_end(again);
  return big->get();
}

}  // namespace

Str Format(const char* format, ...) {
  char quick[kQuick];
  va_list args;
  va_start(args, format);
  int length = QuickFormat(quick, format, args);
  va_end(args);
  if (length >= 0) return Str(quick);

  char small[256];
  std::unique_ptr<char[]> big;
  va_start(args, format);
  const char* text;
  try {
    text = FormatSlowly(small, &big, format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return Str(text);
}

void FormatTo(Str* out, const char* format, ...) {
  char quick[kQuick];
  va_list args;
  va_start(args, format);
  int length = QuickFormat(quick, format, args);
  va_end(args);
  if (length >= 0) {
    *out = quick;
    return;
  }
  char small[256];
  std::unique_ptr<char[]> big;
  va_start(args, format);
  const char* text;
  try {
    text = FormatSlowly(small, &big, format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  *out = text;
}
