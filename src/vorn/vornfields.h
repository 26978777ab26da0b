// How the Vorn converter reads values out of field-book elements: IDs as
// hexadecimal numbers, optional numbers with the scanf rules (a text that is
// not a number keeps the caller's default), and plain numbers with the atof
// rules (such a text reads as 0). The scanf forms look at no more than the
// first `limit` bytes of a text, as the field book's fixed-size reads do.
#ifndef TALVEX_VORN_VORNFIELDS_H_
#define TALVEX_VORN_VORNFIELDS_H_

#include <cstdint>

#include "text/str.h"

namespace vorn {

// Bytes examined of the IDs and numbers of setup records, and of the IDs
// that point records refer to.
constexpr int32_t kRecordLimit = 200;
constexpr int32_t kPointIdLimit = 100;

// A hexadecimal ID; 0 when the text does not start with one.
uint32_t ReadHexId(const Str& text, int32_t limit);
// A "%lf" number, or `fallback` when the text does not start with one.
double ScanNumber(const Str& text, double fallback);
// A "%u" count, or 0 when the text does not start with one.
uint32_t ScanCount(const Str& text);
// An atof number: 0 when the text does not start with one.
double ReadNumber(const Str& text);

}  // namespace vorn

#endif  // TALVEX_VORN_VORNFIELDS_H_
