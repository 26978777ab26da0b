// printf-style formatting into a Str of exactly the needed size, so no
// value however wide (1e308 with "%.6f" is over 300 bytes) can overflow a
// fixed buffer. The common conversions ("%d", "%s", "%.Nf" of a finite
// value) are done without the C library's printf, with the same result.
#ifndef TALVEX_TEXT_FORMAT_H_
#define TALVEX_TEXT_FORMAT_H_

#include "text/str.h"

#if defined(__GNUC__)
#define TALVEX_PRINTF_LIKE(f, a) __attribute__((format(printf, f, a)))
#else
#define TALVEX_PRINTF_LIKE(f, a)
#endif

Str Format(const char* format, ...) TALVEX_PRINTF_LIKE(1, 2);
// Writes the finite `value` as "%.*f" with `precision` writes it, into
// [out, end) without a terminator, and returns the end of the text; null
// (having written nothing to count on) when `value` is not finite or the
// text does not fit. For code that fills fields of many lines; the text is
// printf's byte for byte.
char* FormatFixed(double value, int precision, char* out, char* end);

// The same text assigned to *out (out = Format(...)), reusing its buffer:
// for code that formats many values one after the other.
void FormatTo(Str* out, const char* format, ...) TALVEX_PRINTF_LIKE(2, 3);

#endif  // TALVEX_TEXT_FORMAT_H_
