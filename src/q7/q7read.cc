#include "q7/q7read.h"

#include <string>

#include "text/numbers.h"

namespace {

// The text as a C string cut to `limit` bytes; the copy is made only for a
// text that is longer.
class Bounded {
 public:
  Bounded(const Str& text, int32_t limit) {
    if (text.GetLength() > limit) {
      copy_.assign(text.GetChars(), static_cast<size_t>(limit));
      chars_ = copy_.c_str();
    } else {
      chars_ = text.GetChars();
    }
  }
  const char* Chars() const { return chars_; }

 private:
  std::string copy_;  // empty, and so not allocated, for a short text
  const char* chars_;
};

}  // namespace

uint32_t Q7ReadId(const Str& text, int32_t limit) {
  uint32_t id = 0;
  ScanHex(Bounded(text, limit).Chars(), &id);
  return id;
}

double Q7ScanNumber(const Str& text, int32_t limit) {
  double value = 0.0;
  ScanDouble(Bounded(text, limit).Chars(), &value);
  return value;
}

uint32_t Q7ScanCount(const Str& text, int32_t limit) {
  uint32_t count = 0;
  ScanUnsigned(Bounded(text, limit).Chars(), &count);
  return count;
}

bool Q7ScanDate(const Str& text, int32_t limit, int32_t* year, int32_t* month, int32_t* day) {
  Bounded bounded(text, limit);
  uint32_t parts[3];
  const char* p = bounded.Chars();
  for (int i = 0; i < 3; ++i) {
    // The '-' between the numbers must follow at once (a literal of the
    // format matches exactly one byte).
    if (i > 0 && *p++ != '-') return false;
    p = ParseInteger(p, 10, &parts[i]);
    if (p == nullptr) return false;
  }
  *year = static_cast<int32_t>(parts[0]);
  *month = static_cast<int32_t>(parts[1]);
  *day = static_cast<int32_t>(parts[2]);
  return true;
}
