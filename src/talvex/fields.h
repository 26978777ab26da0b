// How both converters read the values of field-book elements: IDs as
// hexadecimal numbers, numbers and counts with the scanf rules from the
// first `limit` bytes of a text (the field book's fixed-size reads), and
// plain numbers with the atof rules. Every reader follows the C library's
// rules byte for byte (see text/numbers.h).
#ifndef TALVEX_TALVEX_FIELDS_H_
#define TALVEX_TALVEX_FIELDS_H_

#include <cstdint>

#include "text/str.h"

namespace talvex {

// Marks a value the job does not give (an atmosphere without pressure, a
// prism constant not yet seen); every display conversion passes it
// unchanged.
constexpr double kNoValue = 1e308;

// Bytes examined of the IDs and numbers of setup records, and of the IDs
// of point records and the records they refer to. No reader examines more
// than kRecordLimit bytes.
constexpr int32_t kRecordLimit = 200;
constexpr int32_t kPointIdLimit = 100;

// "%lx": a hexadecimal ID; 0 when the text does not start with one.
uint32_t ReadHexId(const Str& text, int32_t limit);
// "%lf": a number, or `fallback` when the text does not start with one.
double ScanNumber(const Str& text, int32_t limit, double fallback);
// "%u": a count; 0 when the text does not start with one.
uint32_t ScanCount(const Str& text, int32_t limit);
// "%d-%d-%d": a date such as 2002-08-23T10:15:00. Returns true and sets the
// three numbers only when all three were read.
bool ScanDate(const Str& text, int32_t limit, int32_t* year, int32_t* month, int32_t* day);
// atof: 0 when the text does not start with a number.
double ReadNumber(const Str& text);

}  // namespace talvex

#endif  // TALVEX_TALVEX_FIELDS_H_
