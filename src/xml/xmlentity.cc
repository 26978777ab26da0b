#include "xml/xmlentity.h"

#include <cstring>

#include "text/numbers.h"

namespace {

struct NamedEntity {
  const char* sequence;
  int32_t length;
  unsigned char byte;
};

constexpr NamedEntity kNamedEntities[] = {
    {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&apos;", 6, '\''}, {"&quot;", 6, '"'},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;  // lower-cased first, so 'F' counts as 'f'
  return -1;
}

Str Text(const char* start, const char* end) {
  Str text;
  text.Append(start, static_cast<int32_t>(end - start));
  return text;
}

// "&#...;": decimal read as atoi reads it, or hexadecimal after an 'x' or
// 'X'. Only the low 8 bits of the value are kept, so "&#321;" is 'A'.
unsigned char DecodeCharRef(const char* amp, const char* semicolon) {
  const char* p = amp + 2;
  uint32_t value = 0;
  if (*p == 'x' || *p == 'X') {
    for (++p; p < semicolon; ++p) {
      int digit = HexDigit(*p);
      if (digit < 0) throw Str("badly formed hex reference: ") + Text(amp, semicolon + 1);
      value = value * 16u + static_cast<uint32_t>(digit);
    }
  } else if (ParseInteger(p, 10, &value) == nullptr) {
    value = 0;  // no digits: atoi gives 0 (the ';' always stops the reading)
  }
  return static_cast<unsigned char>(value & 0xFFu);
}

}  // namespace

const char* DecodeEntity(const char* amp, const char* end, unsigned char* decoded) {
  const void* found = memchr(amp, ';', static_cast<size_t>(end - amp));
  if (found == nullptr) throw Str("ampersand sequence needs semicolon: ") + Text(amp, end);
  const char* semicolon = static_cast<const char*>(found);
  int32_t length = static_cast<int32_t>(semicolon + 1 - amp);

  if (amp[1] == '#') {
    *decoded = DecodeCharRef(amp, semicolon);
    return semicolon + 1;
  }
  for (const NamedEntity& entity : kNamedEntities) {
    if (entity.length == length && memcmp(entity.sequence, amp, static_cast<size_t>(length)) == 0) {
      *decoded = entity.byte;
      return semicolon + 1;
    }
  }
  throw Str("unrecognised ampersand sequence: ") + Text(amp, semicolon + 1);
}

const char* DecodeEntityInLines(const char* amp, const char* end, unsigned char* decoded,
                                std::string* scratch) {
  const char* lf = static_cast<const char*>(memchr(amp, '\n', static_cast<size_t>(end - amp)));
  if (lf == nullptr) return DecodeEntity(amp, end, decoded);
  if (lf == amp || lf[-1] != '\r') return DecodeEntity(amp, lf + 1, decoded);
  // The line's piece has no CR before its LF: read the sequence from a copy
  // of the piece's rest, so that a message shows the piece's own bytes.
  scratch->assign(amp, static_cast<size_t>(lf - 1 - amp));
  scratch->push_back('\n');
  const char* copy = scratch->data();
  const char* behind = DecodeEntity(copy, copy + scratch->size(), decoded);
  return amp + (behind - copy);
}
