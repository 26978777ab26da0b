#include "q7/q7read.h"

#include "text/numbers.h"

uint32_t Q7ReadId(const Str& text, int32_t limit) {
  uint32_t id = 0;
  ScanHex(text.Left(limit).GetChars(), &id);
  return id;
}

double Q7ScanNumber(const Str& text, int32_t limit) {
  double value = 0.0;
  ScanDouble(text.Left(limit).GetChars(), &value);
  return value;
}

uint32_t Q7ScanCount(const Str& text, int32_t limit) {
  uint32_t count = 0;
  ScanUnsigned(text.Left(limit).GetChars(), &count);
  return count;
}

bool Q7ScanDate(const Str& text, int32_t limit, int32_t* year, int32_t* month, int32_t* day) {
  Str copy = text.Left(limit);
  uint32_t parts[3];
  const char* p = copy.GetChars();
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
