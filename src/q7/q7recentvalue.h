// Q7RecentValue: the last text of a field and its value, for the Q7
// converter's hottest reads.
#ifndef TALVEX_Q7_Q7RECENTVALUE_H_
#define TALVEX_Q7_Q7RECENTVALUE_H_

#include <cstdint>
#include <cstring>

#include "talvex/fields.h"
#include "text/str.h"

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

#endif  // TALVEX_Q7_Q7RECENTVALUE_H_
