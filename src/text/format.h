// printf-style formatting into a Str of exactly the needed size, so no
// value however wide (1e308 with "%.6f" is over 300 bytes) can overflow a
// fixed buffer. The common conversions ("%d", "%s", "%c", "%%", and "%f"
// with an optional width and precision but no flags) are done without the
// C library's printf, with glibc's result, so a NaN's sign, which MinGW's
// printf drops, is written alike on every platform. Print doubles only so:
// a format with any other conversion goes to the C library as a whole.
#ifndef TALVEX_TEXT_FORMAT_H_
#define TALVEX_TEXT_FORMAT_H_

#include <cstddef>

#include "text/str.h"

#if defined(__GNUC__)
#define TALVEX_PRINTF_LIKE(f, a) __attribute__((format(printf, f, a)))
#else
#define TALVEX_PRINTF_LIKE(f, a)
#endif

Str Format(const char* format, ...) TALVEX_PRINTF_LIKE(1, 2);
// Writes `value` as "%*.*f" with `width` and `precision` writes it, into
// [out, end) without a terminator, and returns the end of the text; null
// (having written nothing to count on) when the text does not fit or the
// precision is negative. For code that fills fields of many lines; the
// text is glibc printf's byte for byte, infinities and NaNs included
// ("inf", "-inf", "nan", and "-nan" for a NaN with its sign bit set).
char* FormatFixed(double value, int precision, char* out, char* end, size_t width = 0);

// The same text assigned to *out (out = Format(...)), reusing its buffer:
// for code that formats many values one after the other.
void FormatTo(Str* out, const char* format, ...) TALVEX_PRINTF_LIKE(2, 3);

#endif  // TALVEX_TEXT_FORMAT_H_
