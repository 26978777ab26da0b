#include "vorn/vornline.h"

#include <cstring>

namespace {

static_assert(CVornLine::kMaxText < 256, "a text's length fits its byte");

// A text byte as the line shows it.
inline char Shown(char c) {
  return c == '\r' || c == '\n' ? ' ' : c;
}

// Whether any of the 16 bytes at `bytes` is CR or LF (a byte of x - 0x0101..
// borrows where x's byte is zero; ~x keeps the ones that were).
inline bool MayHoldLineEnd(const char* bytes) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  uint64_t found = 0;
  for (int half = 0; half < 2; ++half) {
    uint64_t word;
    memcpy(&word, bytes + 8 * half, 8);
    uint64_t cr = word ^ (kOnes * '\r');
    uint64_t lf = word ^ (kOnes * '\n');
    found |= ((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf);
  }
  return (found & kHighBits) != 0;
}

// The length of the NUL-terminated text in the 16 bytes at `bytes`: the
// first zero byte, found a word at a time where the bytes are in
// little-endian order (x - 0x0101.. & ~x flags a zero byte, and any byte it
// flags wrongly lies above a zero one, so the lowest flag is right).
inline size_t ShortLength(const char* bytes) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  for (size_t half = 0; half < 2; ++half) {
    uint64_t word;
    memcpy(&word, bytes + 8 * half, 8);
    uint64_t zeros = (word - kOnes) & ~word & kHighBits;
    if (zeros != 0) return 8 * half + static_cast<size_t>(__builtin_ctzll(zeros)) / 8;
  }
  return 16;
#else
  return strnlen(bytes, 16);
#endif
}

}  // namespace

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
  // Render writes the text up to its first NUL (the one at `length`, unless
  // the Str held an earlier one).
  static_assert(sizeof shortText == 16, "ShortLength reads 16 bytes");
  textLength = static_cast<uint8_t>(isLong ? strnlen(longText, length) : ShortLength(shortText));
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
  // A short text is copied whole, in two words, and looked at again only
  // when a CR or LF may be in it.
  char* text = out + size;
  if (!isLong) {
    memcpy(text, shortText, sizeof shortText);
    if (MayHoldLineEnd(shortText)) {
      for (size_t i = 0; i < textLength; ++i) text[i] = Shown(text[i]);
    }
  } else {
    for (size_t i = 0; i < textLength; ++i) text[i] = Shown(longText[i]);
  }
  size += textLength;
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
