// Reading the numbers of Talvex record texts for the Q7 converter, with the
// C library's rules (see text/numbers.h). Only the first `limit` bytes of a
// text are examined, as the records' IDs and numbers are read from bounded
// copies of their texts.
#ifndef TALVEX_Q7_Q7READ_H_
#define TALVEX_Q7_Q7READ_H_

#include <cstdint>
#include <cstring>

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

// The last text read through it and its value, for fields whose texts
// repeat from one record to the next (station and target IDs, target
// heights, weather): a repeated text is not read again. Each one serves a
// single way of reading, which must give the same value for the same bytes.
template <typename T>
class Q7RecentValue {
 public:
  // The value of `text` as `read(text)` gives it.
  template <typename Read>
  T Get(const Str& text, Read read) {
    int32_t length = text.GetLength();
    if (length == length_ && memcmp(text.GetChars(), text_, static_cast<size_t>(length)) == 0) {
      return value_;
    }
    T value = read(text);
    if (length <= kMaxLength) {
      memcpy(text_, text.GetChars(), static_cast<size_t>(length));
      length_ = length;
      value_ = value;
    }
    return value;
  }

 private:
  static constexpr int32_t kMaxLength = 32;  // longer texts are read every time

  char text_[kMaxLength] = {};
  int32_t length_ = -1;
  T value_{};
};

#endif  // TALVEX_Q7_Q7READ_H_
