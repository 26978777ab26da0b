/*
 * Builds fixed-width Q7 labels: a name right-aligned in kQ7NamePart bytes, one blank, then a code
 * left-aligned in kQ7NamePart bytes, written into caller buffers or returned as Str.
 */
#include "q7/q7label.h"

#include <cstring>

namespace {

// The text cut to kQ7NamePart bytes, right-aligned (`right`) or
// left-aligned in kQ7NamePart bytes.
void WritePart(const Str& text, bool right, char* out) {
  size_t n = static_cast<size_t>(text.GetLength());
  if (n > kQ7NamePart) n = kQ7NamePart;
  // Example: a 2-byte name "AB" leaves 11 blanks; right-aligned, the blanks fill bytes 0 to 10 and
  // "AB" fills bytes 11 and 12.
  size_t blanks = kQ7NamePart - n;
  memcpy(out + (right ? blanks : 0), text.GetChars(), n);
  memset(out + (right ? 0 : n), ' ', blanks);
}

}  // namespace

void Q7WriteNamePart(const Str& name, char* out) {
  WritePart(name, true, out);
}

// namePart must hold kQ7NamePart bytes, as Q7WriteNamePart leaves them; out needs
// kQ7PointLabelSize + 1 bytes.
void Q7CompletePointLabel(const char* namePart, const Str& code, char* out) {
  memcpy(out, namePart, kQ7NamePart);
  out[kQ7NamePart] = ' ';
  WritePart(code, false, out + kQ7NamePart + 1);
  // 13 + 1 + 13 = 27, so the NUL falls right after the code part.
  out[kQ7PointLabelSize] = '\0';
}

void Q7WritePointLabel(const Str& name, const Str& code, char* out) {
  WritePart(name, true, out);
  out[kQ7NamePart] = ' ';
  WritePart(code, false, out + kQ7NamePart + 1);
  out[kQ7PointLabelSize] = '\0';
}

Str Q7PointLabel(const Str& name, const Str& code) {
  char label[kQ7PointLabelSize + 1];
  Q7WritePointLabel(name, code, label);
  return Str(label);
}

Str Q7StationLabel(const Str& name) {
  char label[kQ7NamePart + 1];
  WritePart(name, true, label);
  label[kQ7NamePart] = '\0';
  return Str(label);
}
