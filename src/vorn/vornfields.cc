#include "vorn/vornfields.h"

#include <cstring>

#include "text/numbers.h"

namespace vorn {

namespace {

// The text cut to its first `limit` bytes, copied into `buffer` (room for
// kRecordLimit + 1 bytes) only when it is longer.
const char* Limited(const Str& text, int32_t limit, char* buffer) {
  if (text.GetLength() <= limit) return text.GetChars();
  memcpy(buffer, text.GetChars(), static_cast<size_t>(limit));
  buffer[limit] = '\0';
  return buffer;
}

int32_t Clamp(int32_t limit) {
  return limit > kRecordLimit ? kRecordLimit : limit;
}

}  // namespace

uint32_t ReadHexId(const Str& text, int32_t limit) {
  char buffer[kRecordLimit + 1];
  uint32_t id = 0;
  ScanHex(Limited(text, Clamp(limit), buffer), &id);
  return id;
}

double ScanNumber(const Str& text, double fallback) {
  char buffer[kRecordLimit + 1];
  double value = fallback;
  ScanDouble(Limited(text, kRecordLimit, buffer), &value);
  return value;
}

uint32_t ScanCount(const Str& text) {
  char buffer[kRecordLimit + 1];
  uint32_t count = 0;
  ScanUnsigned(Limited(text, kRecordLimit, buffer), &count);
  return count;
}

double ReadNumber(const Str& text) {
  return ReadDouble(text.GetChars());
}

}  // namespace vorn
