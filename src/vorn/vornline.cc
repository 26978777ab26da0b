#include "vorn/vornline.h"

#include <cstring>

void CVornLine::SetLine(int32_t newLabel, const Str& newText) {
  // A Str holds no NUL: its text ends at its length.
  const char* source = newText.GetChars();
  size_t length = static_cast<size_t>(newText.GetLength());
  if (length > static_cast<size_t>(kMaxText)) length = kMaxText;
  if (length > kShortText) {
    char* copy = new char[length + 1];
    memcpy(copy, source, length);
    copy[length] = '\0';
    if (isLong) delete[] longText;
    longText = copy;
    isLong = true;
  } else {
    if (isLong) delete[] longText;
    isLong = false;
    memcpy(shortText, source, length);
    shortText[length] = '\0';
  }
  label = newLabel;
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
  // CR and LF (which a character reference can put into any text) are
  // written as blanks: a text never ends its line early or adds a line.
  for (const char* shown = GetText(); *shown != '\0'; ++shown) {  // at most kMaxText
    char c = *shown;
    out[size++] = c == '\r' || c == '\n' ? ' ' : c;
  }
  out[size++] = '\r';
  out[size++] = '\n';
  return size;
}

int CVornLine::Write(OutputFile* file) const {
  if (file == nullptr) return 0;
  static_assert(kMaxRendered <= OutputFile::kMaxReserve, "a line fits the reserve");
  file->Advance(Render(file->Reserve(kMaxRendered)));
  return 1;
}
