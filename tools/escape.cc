/*
 * Scans the text byte by byte, copying printable ASCII and complete valid UTF-8 sequences and
 * replacing everything else with an escape, so the result never carries a raw control byte.
 */
#include "tools/escape.h"

namespace {

void AppendHex(unsigned char byte, std::string* out) {
  static const char kDigits[] = "0123456789ABCDEF";
  out->append("\\x");
  out->push_back(kDigits[byte >> 4]);
  out->push_back(kDigits[byte & 15]);
}

// The length of the valid UTF-8 sequence of two or more bytes at `p`
// (shortest form, no surrogates, at most U+10FFFF), or 0.
size_t Utf8Length(const unsigned char* p, size_t left) {
  unsigned char b = p[0];
  size_t length;
  // Narrowing the second byte's range is what rejects overlong forms (E0, F0), surrogates (ED) and
  // code points above U+10FFFF (F4).
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; left is checked before p[1] is read.
  if (left < length || p[1] < low || p[1] > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (p[k] < 0x80 || p[k] > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string EscapeForTerminal(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t size = text.size();
  for (size_t i = 0; i < size;) {
    unsigned char b = bytes[i];
    if (b >= 0x20 && b < 0x7F) {
      out.push_back(static_cast<char>(b));
      ++i;
    } else if (b == '\t') {
      out.append("\\t");
      ++i;
    } else if (b == '\n') {
      out.append("\\n");
      ++i;
    } else if (b == '\r') {
      out.append("\\r");
      ++i;
    } else if (b < 0x80) {
      AppendHex(b, &out);
      ++i;
    } else {
      size_t length = Utf8Length(bytes + i, size - i);
      // U+0080..U+009F are the C1 controls (CSI among them).
      if (length == 0 || (b == 0xC2 && bytes[i + 1] <= 0x9F)) {
        // An invalid byte is escaped alone and scanning resumes at the next byte, so one bad lead
        // byte cannot swallow a valid sequence after it; a C1 character escapes both its bytes, so
        // C2 9B becomes \xC2\x9B.
        size_t escaped = length == 0 ? 1 : length;
        for (size_t k = 0; k < escaped; ++k) AppendHex(bytes[i + k], &out);
        i += escaped;
      } else {
        out.append(text, i, length);
        i += length;
      }
    }
  }
  return out;
}
