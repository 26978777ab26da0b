// printf-style formatting into a Str of exactly the needed size, so no
// value however wide (1e308 with "%.6f" is over 300 bytes) can overflow a
// fixed buffer.
#ifndef TALVEX_TEXT_FORMAT_H_
#define TALVEX_TEXT_FORMAT_H_

#include "text/str.h"

#if defined(__GNUC__)
#define TALVEX_PRINTF_LIKE(f, a) __attribute__((format(printf, f, a)))
#else
#define TALVEX_PRINTF_LIKE(f, a)
#endif

Str Format(const char* format, ...) TALVEX_PRINTF_LIKE(1, 2);

#endif  // TALVEX_TEXT_FORMAT_H_
