#include "vorn/vornline.h"

#include <cstring>

CVornLine::CVornLine() : label(0), next(nullptr), prev(nullptr) {
  memset(text, 0, sizeof text);
}

void CVornLine::SetLine(int32_t newLabel, const Str& newText) {
  label = newLabel;
  const char* source = newText.GetChars();
  size_t length = 0;
  while (length < static_cast<size_t>(kMaxText) && source[length] != '\0') ++length;
  memcpy(text, source, length);
  memset(text + length, 0, sizeof text - length);
}

size_t CVornLine::Render(char* out) const {
  // The label in decimal; digits are produced backwards from the unsigned
  // magnitude, so the most negative label works too.
  char digits[10];
  size_t count = 0;
  uint32_t magnitude = label < 0 ? 0u - static_cast<uint32_t>(label) : static_cast<uint32_t>(label);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);

  size_t size = 0;
  if (label < 0) out[size++] = '-';
  while (count > 0) out[size++] = digits[--count];
  out[size++] = '=';
  size_t length = strlen(text);  // text always ends inside its field
  memcpy(out + size, text, length);
  size += length;
  out[size++] = '\r';
  out[size++] = '\n';
  return size;
}

int CVornLine::Write(OutputFile* file) const {
  if (file == nullptr) return 0;
  char buffer[kMaxRendered];
  file->Write(buffer, Render(buffer));
  return 1;
}
