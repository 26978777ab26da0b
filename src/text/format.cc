#include "text/format.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Room for the usual results; longer ones take the general path.
constexpr size_t kQuick = 512;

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
      double value = va_arg(args, double);
      if (!std::isfinite(value)) return -1;
      std::to_chars_result result =
          std::to_chars(at, end, value, std::chars_format::fixed, precision);
      if (result.ec != std::errc()) return -1;
      at = result.ptr;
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
