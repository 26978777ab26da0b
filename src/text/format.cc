#include "text/format.h"

#include <cstdarg>
#include <cstdio>
#include <new>

Str Format(const char* format, ...) {
  char small[256];
  va_list args;
  va_start(args, format);
  int needed = vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (needed < 0) throw std::bad_alloc();
  if (static_cast<size_t>(needed) < sizeof small) return Str(small);

  char* big = new char[static_cast<size_t>(needed) + 1];
  va_start(args, format);
  vsnprintf(big, static_cast<size_t>(needed) + 1, format, args);
  va_end(args);
  try {
    Str result(big);
    delete[] big;
    return result;
  } catch (...) {
    delete[] big;
    throw;
  }
}
