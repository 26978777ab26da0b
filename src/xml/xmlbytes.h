// Small byte and bit helpers for the parser's inner loops, done inline:
// names and end tags are mostly a few bytes long, where a call to memcmp
// costs more than the comparison.
#ifndef TALVEX_XML_XMLBYTES_H_
#define TALVEX_XML_XMLBYTES_H_

#include <cstdint>
#include <cstring>

// Whether the `length` bytes at a and b are equal.
inline bool SameBytes(const char* a, const char* b, int32_t length) {
  if (length >= 8 && length <= 16) {
    uint64_t a1, a2, b1, b2;
    memcpy(&a1, a, 8);
    memcpy(&b1, b, 8);
    memcpy(&a2, a + length - 8, 8);
    memcpy(&b2, b + length - 8, 8);
    return a1 == b1 && a2 == b2;
  }
  if (length >= 4 && length < 8) {
    uint32_t a1, a2, b1, b2;
    memcpy(&a1, a, 4);
    memcpy(&b1, b, 4);
    memcpy(&a2, a + length - 4, 4);
    memcpy(&b2, b + length - 4, 4);
    return a1 == b1 && a2 == b2;
  }
  if (length < 4) {
    for (int32_t i = 0; i < length; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  return memcmp(a, b, static_cast<size_t>(length)) == 0;
}

// The number of bits set in the low 16 bits of `bits` (without a library
// call on targets that lack a popcount instruction).
inline unsigned BitCount16(unsigned bits) {
  bits &= 0xFFFFu;
  bits -= (bits >> 1) & 0x5555u;
  bits = (bits & 0x3333u) + ((bits >> 2) & 0x3333u);
  bits = (bits + (bits >> 4)) & 0x0F0Fu;
  return (bits + (bits >> 8)) & 0x1Fu;
}

#endif  // TALVEX_XML_XMLBYTES_H_
