#include "talvex/fields.h"

#include <cstring>

#include "text/numbers.h"

namespace talvex {

namespace {

// The text as a C string cut to `limit` bytes (at most kRecordLimit); the
// copy, on the stack, is made only for a text that is longer.
class Bounded {
 public:
  Bounded(const Str& text, int32_t limit) {
    if (limit > kRecordLimit) limit = kRecordLimit;
    if (text.GetLength() <= limit) {
      chars_ = text.GetChars();
    } else {
      memcpy(copy_, text.GetChars(), static_cast<size_t>(limit));
      copy_[limit] = '\0';
      chars_ = copy_;
    }
  }
  Bounded(const Bounded&) = delete;
  Bounded& operator=(const Bounded&) = delete;

  const char* Chars() const { return chars_; }

 private:
  const char* chars_;
  char copy_[kRecordLimit + 1];
};

}  // namespace

uint32_t ReadHexId(const Str& text, int32_t limit) {
  uint32_t id = 0;
  ScanHex(Bounded(text, limit).Chars(), &id);
  return id;
}

double ScanNumber(const Str& text, int32_t limit, double fallback) {
  double value = fallback;
  ScanDouble(Bounded(text, limit).Chars(), &value);
  return value;
}

uint32_t ScanCount(const Str& text, int32_t limit) {
  uint32_t count = 0;
  ScanUnsigned(Bounded(text, limit).Chars(), &count);
  return count;
}

bool ScanDate(const Str& text, int32_t limit, int32_t* year, int32_t* month, int32_t* day) {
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

double ReadNumber(const Str& text) {
  return ReadDouble(text.GetChars());
}

}  // namespace talvex
