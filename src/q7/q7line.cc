#include "q7/q7line.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "text/fixed.h"
#include "text/format.h"
#include "text/outputfile.h"

namespace {

constexpr size_t kValueWidth = 14;

// Copies `text` into a field of N bytes: at most N bytes, the rest NUL
// bytes. Every field therefore holds its text and nothing but NUL behind it.
template <size_t N>
void CopyField(char (&field)[N], const char* text) {
  if constexpr (N <= 8) {
    // Codes, units and block identifiers: a few bytes, quicker in place
    // (the clearing is one or two stores).
    memset(field, 0, N);
    for (size_t i = 0; i < N && text[i] != '\0'; ++i) field[i] = text[i];
  } else {
    memset(field, 0, N);
    memcpy(field, text, strnlen(text, N));
  }
}

template <size_t N>
void CopyFieldFrom(char (&field)[N], const char (&source)[N]) {
  memcpy(field, source, N);
}

// Whether a field holds exactly `text` (shorter than the field): the text,
// then the NUL that every shorter field has behind its text.
template <size_t N, size_t M>
bool FieldIs(const char (&field)[N], const char (&text)[M]) {
  static_assert(M <= N, "the text must leave room for its NUL");
  return memcmp(field, text, M) == 0;
}

Str FieldStr(const char* field, int size) {
  char copy[CQ7Line::kTextSize + 1];
  size_t n = strnlen(field, static_cast<size_t>(size));
  memcpy(copy, field, n);
  copy[n] = '\0';
  return Str(copy);
}

// Decimals of a value block, from its unit and code; later rules win.
int Precision(const char (&code)[CQ7Line::kCodeSize], const char (&unit)[CQ7Line::kUnitSize]) {
  if (FieldIs(code, "m")) return 6;
  if (FieldIs(unit, "hPa")) return 1;
  if (FieldIs(unit,
              "\xB0"
              "C"))
    return 1;
  if (FieldIs(unit, "gon")) return 5;
  return 4;
}

// A text byte as the line shows it: CR and LF (which a character reference
// can put into any text) are written as blanks, so no text can end a record
// early or add one of its own, and the line keeps its columns.
inline char LineByte(char c) {
  return c == '\r' || c == '\n' ? ' ' : c;
}

// Whether any of the `size` (at least 8) bytes at `bytes` is below 14, as
// CR and LF are: eight at a time (a byte of x - 0x0E0E.. borrows, and so
// sets its high bit, where x's byte is below 14; ~x masks bytes of 128 and
// up), the last word overlapping the one before.
inline bool HasByteBelow14(const char* bytes, size_t size) {
  constexpr uint64_t kFourteens = 0x0E0E0E0E0E0E0E0Eull;
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  uint64_t found = 0;
  for (size_t i = 0;; i += 8) {
    if (i + 8 > size) i = size - 8;
    uint64_t word;
    memcpy(&word, bytes + i, 8);
    found |= (word - kFourteens) & ~word & kHighBits;
    if (i + 8 == size) return found != 0;
  }
}

// Writes a field of N bytes as "%-*.*s" with width and precision W would,
// each CR and LF as a blank.
template <size_t W, size_t N>
char* PutText(char* out, const char (&field)[N]) {
  static_assert(W < N, "a field shows at most one byte less than it holds");
  if constexpr (W <= 8) {
    // Codes, units and block identifiers: a few bytes, quicker in place
    // (the blanks are one or two stores).
    memset(out, ' ', W);
    for (size_t i = 0; i < W && field[i] != '\0'; ++i) out[i] = LineByte(field[i]);
  } else {
    size_t n = strnlen(field, W);
    memcpy(out, field, n);
    memset(out + n, ' ', W - n);
    if (HasByteBelow14(out, W)) {
      for (size_t i = 0; i < W; ++i) out[i] = LineByte(out[i]);
    }
  }
  return out + W;
}

// Writes `text` right-aligned in `width` columns, as printf's width does.
char* PutRight(char* out, const char* text, size_t n, size_t width) {
  if (n < width) {
    memset(out, ' ', width - n);
    out += width - n;
  }
  memcpy(out, text, n);
  return out + n;
}

// Writes the value as "%14.*f" would (at most kMaxValueSize bytes). The
// decimals of the common blocks are constants here, so that the quick
// formatter is compiled for each of them: this is the hot path of writing
// a file.
char* PutValue(char* out, double value, int decimals) {
  char* end = out + CQ7Line::kMaxValueSize;
  char* written = nullptr;
  switch (decimals) {
    case 1:
      written = QuickFixed<1>(value, kValueWidth, out, end);
      break;
    case 4:
      written = QuickFixed<4>(value, kValueWidth, out, end);
      break;
    case 5:
      written = QuickFixed<5>(value, kValueWidth, out, end);
      break;
    case 6:
      written = QuickFixed<6>(value, kValueWidth, out, end);
      break;
    default:
      break;
  }
  if (written != nullptr) return written;
  // Any double fits: kMaxValueSize is the widest text of the widest
  // precision a block has.
  written = FormatFixed(value, decimals, out, end, kValueWidth);
  return written != nullptr ? written : out;
}

char* PutBlock(char* out, const char (&code)[CQ7Line::kCodeSize], double value,
               const char (&unit)[CQ7Line::kUnitSize]) {
  if (code[0] == '\0') {
    static const char kEmptyBlock[] = "                      |";
    memcpy(out, kEmptyBlock, sizeof kEmptyBlock - 1);
    return out + sizeof kEmptyBlock - 1;
  }
  out = PutText<2>(out, code);
  *out++ = ' ';
  out = PutValue(out, value, Precision(code, unit));
  *out++ = ' ';
  out = PutText<4>(out, unit);
  *out++ = '|';
  return out;
}

}  // namespace

CQ7Line::CQ7Line() noexcept {
  memset(blockId_, 0, sizeof blockId_);
  memset(text_, 0, sizeof text_);
  memset(code1_, 0, sizeof code1_);
  memset(unit1_, 0, sizeof unit1_);
  memset(code2_, 0, sizeof code2_);
  memset(unit2_, 0, sizeof unit2_);
  memset(code3_, 0, sizeof code3_);
  memset(unit3_, 0, sizeof unit3_);
}

CQ7Line::CQ7Line(const CQ7Line& other) {
  *this = other;
}

CQ7Line& CQ7Line::operator=(const CQ7Line& other) {
  address_ = other.address_;
  CopyFieldFrom(blockId_, other.blockId_);
  CopyFieldFrom(text_, other.text_);
  CopyFieldFrom(code1_, other.code1_);
  value1_ = other.value1_;
  CopyFieldFrom(unit1_, other.unit1_);
  CopyFieldFrom(code2_, other.code2_);
  value2_ = other.value2_;
  CopyFieldFrom(unit2_, other.unit2_);
  CopyFieldFrom(code3_, other.code3_);
  value3_ = other.value3_;
  CopyFieldFrom(unit3_, other.unit3_);
  endMark_ = other.endMark_;
  next_ = other.next_;
  prev_ = other.prev_;
  kind_ = other.kind_;
  recordId_ = other.recordId_;
  gridFlag_ = other.gridFlag_;
  order_ = other.order_;
  return *this;  // pooled_ stays: it belongs to this object's storage
}

void CQ7Line::SetLine(int16_t kind, const char* blockId, const char* text, const char* code1,
                      double value1, const char* unit1, const char* code2, double value2,
                      const char* unit2, const char* code3, double value3, const char* unit3,
                      char endMark) {
  if (blockId) CopyField(blockId_, blockId);
  if (text) CopyField(text_, text);
  if (code1) CopyField(code1_, code1);
  if (unit1) CopyField(unit1_, unit1);
  if (code2) CopyField(code2_, code2);
  if (unit2) CopyField(unit2_, unit2);
  if (code3) CopyField(code3_, code3);
  if (unit3) CopyField(unit3_, unit3);
  value1_ = value1;
  value2_ = value2;
  value3_ = value3;
  endMark_ = endMark;
  kind_ = kind;
}

void CQ7Line::SetLineStr(int16_t kind, const Str& blockId, const Str& text, const Str& code1,
                         double value1, const Str& unit1, const Str& code2, double value2,
                         const Str& unit2, const Str& code3, double value3, const Str& unit3,
                         char endMark) {
  SetLine(kind, blockId.GetChars(), text.GetChars(), code1.GetChars(), value1, unit1.GetChars(),
          code2.GetChars(), value2, unit2.GetChars(), code3.GetChars(), value3, unit3.GetChars(),
          endMark);
}

Str CQ7Line::GetBlockId() const {
  return FieldStr(blockId_, kBlockIdSize);
}

Str CQ7Line::GetText() const {
  return FieldStr(text_, kTextSize);
}

size_t CQ7Line::Render(char* buffer) const {
  // "For Q7|Adr %5d|%-3.3s %-27.27s|"
  static const char kHead[] = "For Q7|Adr ";
  char* out = buffer;
  memcpy(out, kHead, sizeof kHead - 1);
  out += sizeof kHead - 1;
  char number[16];
  std::to_chars_result result = std::to_chars(number, number + sizeof number, address_);
  out = PutRight(out, number, static_cast<size_t>(result.ptr - number), 5);
  *out++ = '|';
  out = PutText<3>(out, blockId_);
  *out++ = ' ';
  out = PutText<27>(out, text_);
  *out++ = '|';
  out = PutBlock(out, code1_, value1_, unit1_);
  out = PutBlock(out, code2_, value2_, unit2_);
  out = PutBlock(out, code3_, value3_, unit3_);
  *out++ = endMark_;
  *out++ = '\r';
  *out++ = '\n';
  return static_cast<size_t>(out - buffer);
}

int CQ7Line::Write(OutputFile* file) const {
  if (file == nullptr) return 0;
  static_assert(kMaxRenderedSize <= OutputFile::kMaxReserve, "a line fits the reserve");
  file->Advance(Render(file->Reserve(kMaxRenderedSize)));
  return 1;
}
