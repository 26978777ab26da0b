// Reading the numbers of Talvex record texts for the Q7 converter, with the
// C library's rules (see text/numbers.h). Only the first `limit` bytes of a
// text are examined, as the records' IDs and numbers are read from bounded
// copies of their texts.
#ifndef TALVEX_Q7_Q7READ_H_
#define TALVEX_Q7_Q7READ_H_

#include <cstdint>

#include "text/str.h"

// "%lx": a hexadecimal ID, 0 when the text does not start with one.
uint32_t Q7ReadId(const Str& text, int32_t limit);
// "%lf": a number, 0.0 when the text does not start with one.
double Q7ScanNumber(const Str& text, int32_t limit);
// "%u": an unsigned count, 0 when the text does not start with one.
uint32_t Q7ScanCount(const Str& text, int32_t limit);
// "%d-%d-%d": a date such as 2002-08-23T10:15:00. Returns true and sets the
// three numbers only when all three were read.
bool Q7ScanDate(const Str& text, int32_t limit, int32_t* year, int32_t* month, int32_t* day);

#endif  // TALVEX_Q7_Q7READ_H_
