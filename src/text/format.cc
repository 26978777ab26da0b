#include "text/format.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "text/fixed.h"

namespace {

// Room for the usual results; longer ones take the general path.
constexpr size_t kQuick = 512;

// QuickFixed for each precision it takes.
using QuickFixedFunction = char* (*)(double, size_t, char*, char*);
constexpr QuickFixedFunction kQuickFixed[] = {
    &QuickFixed<0>, &QuickFixed<1>, &QuickFixed<2>, &QuickFixed<3>, &QuickFixed<4>,
    &QuickFixed<5>, &QuickFixed<6>, &QuickFixed<7>, &QuickFixed<8>, &QuickFixed<9>};

// Moves the `length` bytes at `out` to the right of `width` columns,
// blanks in front, as printf's width does; null when they do not fit.
char* AlignRight(char* out, size_t length, size_t width, char* end) {
  if (length >= width) return out + length;
  if (static_cast<size_t>(end - out) < width) return nullptr;
  memmove(out + width - length, out, length);
  memset(out, ' ', width - length);
  return out + width;
}

}  // namespace

char* FormatFixed(double value, int precision, char* out, char* end, size_t width) {
  if (precision < 0) return nullptr;
  if (precision < static_cast<int>(sizeof kQuickFixed / sizeof kQuickFixed[0])) {
    if (char* written = kQuickFixed[precision](value, width, out, end)) return written;
  }
  size_t length;
  if (std::isfinite(value)) {
    std::to_chars_result result =
        std::to_chars(out, end, value, std::chars_format::fixed, precision);
    if (result.ec != std::errc()) return nullptr;
    length = static_cast<size_t>(result.ptr - out);
  } else {
    // glibc's spelling; the precision does not apply.
    const char* text = std::isnan(value) ? "-nan" : "-inf";
    if (!std::signbit(value)) ++text;
    length = strlen(text);
    if (static_cast<size_t>(end - out) < length) return nullptr;
    memcpy(out, text, length);
  }
  return AlignRight(out, length, width, end);
}

namespace {

// Formats "%d", "%s", "%c", "%%", "%[width][.precision]f" (no flags) and
// plain text
// without the C library's printf: FormatFixed gives glibc's text exactly,
// for any double. Returns the length written to `out` (NUL-terminated), or
// -1 when the format holds anything else or the result would not fit: the
// caller then uses vsnprintf.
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
    } else if (*p == '%' || *p == 'c') {
      if (at == end) return -1;
      *at++ = *p == '%' ? '%' : static_cast<char>(va_arg(args, int));
    } else if (*p == 's') {
      const char* text = va_arg(args, const char*);
      if (text == nullptr) return -1;
      size_t length = strlen(text);
      if (length > static_cast<size_t>(end - at)) return -1;
      memcpy(at, text, length);
      at += length;
    } else {
      // A width starts with a digit other than 0 (a 0 is a flag); a
      // precision needs at least one digit here. Up to three digits each.
      size_t width = 0;
      for (int digits = 0; *p >= '0' && *p <= '9' && (digits > 0 || *p != '0'); ++digits, ++p) {
        if (digits == 3) return -1;
        width = width * 10 + static_cast<size_t>(*p - '0');
      }
      int precision = 6;
      if (*p == '.') {
        ++p;
        if (*p < '0' || *p > '9') return -1;
        precision = 0;
        for (int digits = 0; *p >= '0' && *p <= '9'; ++digits, ++p) {
          if (digits == 3) return -1;
          precision = precision * 10 + (*p - '0');
        }
      }
      if (*p != 'f') return -1;
      char* written = FormatFixed(va_arg(args, double), precision, at, end, width);
      if (written == nullptr) return -1;
      at = written;
    }
  }
  *at = '\0';
  return static_cast<int>(at - out);
}

// The general path: vsnprintf into `small`, or into *big when the text
// does not fit. Returns the text, or null when memory is short.
const char* FormatSlowly(char (&small)[256], std::unique_ptr<char[]>* big, const char* format,
                         va_list args) noexcept {
  va_list again;
  va_copy(again, args);
  int needed = vsnprintf(small, sizeof small, format, args);
  const char* text = needed < 0 ? nullptr : small;
  if (needed >= 0 && static_cast<size_t>(needed) >= sizeof small) {
    big->reset(new (std::nothrow) char[static_cast<size_t>(needed) + 1]);
    if (*big != nullptr) vsnprintf(big->get(), static_cast<size_t>(needed) + 1, format, again);
    text = big->get();
  }
  va_end(again);
  return text;
}

// The buffers a formatted text may live in.
struct FormatBuffers {
  char quick[kQuick];
  char small[256];
  std::unique_ptr<char[]> big;
};

// The text of `format` with `args`, in one of `buffers`; null when memory
// is short. Throws nothing, so that the callers' va_end always runs.
const char* FormatIn(FormatBuffers* buffers, const char* format, va_list args) noexcept {
  va_list quickArgs;
  va_copy(quickArgs, args);
  int length = QuickFormat(buffers->quick, format, quickArgs);
  va_end(quickArgs);
  if (length >= 0) return buffers->quick;
  return FormatSlowly(buffers->small, &buffers->big, format, args);
}

const char* Checked(const char* text) {
  if (text == nullptr) throw std::bad_alloc();
  return text;
}

}  // namespace

Str Format(const char* format, ...) {
  FormatBuffers buffers;
  va_list args;
  va_start(args, format);
  const char* text = FormatIn(&buffers, format, args);
  va_end(args);
  return Str(Checked(text));
}

void FormatTo(Str* out, const char* format, ...) {
  FormatBuffers buffers;
  va_list args;
  va_start(args, format);
  const char* text = FormatIn(&buffers, format, args);
  va_end(args);
  *out = Checked(text);
}
