#include "q7/q7line.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "text/format.h"
#include "text/outputfile.h"

namespace {

// Appends printf-style output to *out in place, growing it to whatever the
// text needs (1e308 with "%.6f" is over 300 bytes).
void AppendFormat(std::string* out, const char* format, ...) TALVEX_PRINTF_LIKE(2, 3);

void AppendFormat(std::string* out, const char* format, ...) {
  size_t used = out->size();
  size_t room = 128;
  for (;;) {
    out->resize(used + room);
    va_list args;
    va_start(args, format);
    int needed = vsnprintf(&(*out)[used], room, format, args);
    va_end(args);
    if (needed < 0) throw std::bad_alloc();
    if (static_cast<size_t>(needed) < room) {
      out->resize(used + static_cast<size_t>(needed));
      return;
    }
    room = static_cast<size_t>(needed) + 1;
  }
}

// Copies `text` into a field of `size` bytes: at most `size` bytes, the rest
// NUL bytes.
void CopyField(char* field, int size, const char* text) {
  size_t n = strnlen(text, static_cast<size_t>(size));
  memcpy(field, text, n);
  memset(field + n, 0, static_cast<size_t>(size) - n);
}

// Whether a field holds exactly `text` (a field that fills its size has no
// terminator, so its length is bounded by the size).
bool FieldIs(const char* field, int size, const char* text) {
  size_t n = strnlen(field, static_cast<size_t>(size));
  return n == strlen(text) && memcmp(field, text, n) == 0;
}

Str FieldStr(const char* field, int size) {
  char copy[CQ7Line::kTextSize + 1];
  size_t n = strnlen(field, static_cast<size_t>(size));
  memcpy(copy, field, n);
  copy[n] = '\0';
  return Str(copy);
}

// Decimals of a value block, from its unit and code; later rules win.
int Precision(const char* code, const char* unit) {
  int decimals = 4;
  if (FieldIs(unit, CQ7Line::kUnitSize, "gon")) decimals = 5;
  if (FieldIs(unit, CQ7Line::kUnitSize,
              "\xB0"
              "C"))
    decimals = 1;
  if (FieldIs(unit, CQ7Line::kUnitSize, "hPa")) decimals = 1;
  if (FieldIs(code, CQ7Line::kCodeSize, "m")) decimals = 6;
  return decimals;
}

// Appends a field as "%-*.*s" with width and precision `width` would.
void AppendText(std::string* out, const char* field, size_t width) {
  size_t n = strnlen(field, width);
  out->append(field, n);
  out->append(width - n, ' ');
}

// Appends the value as "%14.*f" would. Finite values take the shortcut
// through to_chars, which gives the same correctly rounded digits as printf.
void AppendValue(std::string* out, double value, int decimals) {
  if (std::isfinite(value)) {
    char digits[400];  // the largest double has 309 digits before the point
    std::to_chars_result result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    if (result.ec == std::errc()) {
      size_t n = static_cast<size_t>(result.ptr - digits);
      if (n < 14) out->append(14 - n, ' ');
      out->append(digits, n);
      return;
    }
  }
  AppendFormat(out, "%14.*f", decimals, value);
}

void RenderBlock(std::string* out, const char* code, double value, const char* unit) {
  if (code[0] == '\0') {
    out->append("                      |");
    return;
  }
  AppendText(out, code, 2);
  out->push_back(' ');
  AppendValue(out, value, Precision(code, unit));
  out->push_back(' ');
  AppendText(out, unit, 4);
  out->push_back('|');
}

}  // namespace

CQ7Line::CQ7Line() {
  memset(blockId_, 0, sizeof blockId_);
  memset(text_, 0, sizeof text_);
  memset(code1_, 0, sizeof code1_);
  memset(unit1_, 0, sizeof unit1_);
  memset(code2_, 0, sizeof code2_);
  memset(unit2_, 0, sizeof unit2_);
  memset(code3_, 0, sizeof code3_);
  memset(unit3_, 0, sizeof unit3_);
}

void CQ7Line::SetLine(int16_t kind, const char* blockId, const char* text, const char* code1,
                      double value1, const char* unit1, const char* code2, double value2,
                      const char* unit2, const char* code3, double value3, const char* unit3,
                      char endMark) {
  if (blockId) CopyField(blockId_, kBlockIdSize, blockId);
  if (text) CopyField(text_, kTextSize, text);
  if (code1) CopyField(code1_, kCodeSize, code1);
  if (unit1) CopyField(unit1_, kUnitSize, unit1);
  if (code2) CopyField(code2_, kCodeSize, code2);
  if (unit2) CopyField(unit2_, kUnitSize, unit2);
  if (code3) CopyField(code3_, kCodeSize, code3);
  if (unit3) CopyField(unit3_, kUnitSize, unit3);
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

void CQ7Line::Render(std::string* out) const {
  // "For Q7|Adr %5d|%-3.3s %-27.27s|"
  char number[16];
  std::to_chars_result result = std::to_chars(number, number + sizeof number, address_);
  size_t n = static_cast<size_t>(result.ptr - number);
  out->append("For Q7|Adr ");
  if (n < 5) out->append(5 - n, ' ');
  out->append(number, n);
  out->push_back('|');
  AppendText(out, blockId_, 3);
  out->push_back(' ');
  AppendText(out, text_, 27);
  out->push_back('|');
  RenderBlock(out, code1_, value1_, unit1_);
  RenderBlock(out, code2_, value2_, unit2_);
  RenderBlock(out, code3_, value3_, unit3_);
  out->push_back(endMark_);
  out->append("\r\n");
}

int CQ7Line::Write(OutputFile* file) const {
  if (file == nullptr) return 0;
  std::string line;
  Render(&line);
  file->Write(line.data(), line.size());
  return 1;
}
