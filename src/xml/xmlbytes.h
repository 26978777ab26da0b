// Small byte and bit helpers for the parser's inner loops, done inline:
// names and end tags are mostly a few bytes long, where a call to memcmp
// costs more than the comparison.
#ifndef TALVEX_XML_XMLBYTES_H_
#define TALVEX_XML_XMLBYTES_H_

#include <cstdint>
#include <cstring>

#include "text/copybytes.h"

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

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

// Whether a byte may be part of a name: an ASCII letter or digit, '-', '.'
// or '_'.
inline bool IsNameByte(char c) {
  unsigned u = static_cast<unsigned char>(c);
  return ((u | 0x20u) - 'a') < 26u || (u - '0') < 10u || u == '-' || u == '.' || u == '_';
}

// The first byte at or after p (before end) that is not a name byte, or
// end. Names are mostly a few to twenty bytes long: with SSE2, sixteen are
// told apart at once where sixteen are left.
inline const char* NameEnd(const char* p, const char* end) {
#if defined(__SSE2__) && defined(__GNUC__)
  while (end - p >= 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Letters: b | 0x20 in 'a'..'z'. '-', '.', '/' and the digits are one
    // range, 0x2D..0x39, less '/'. (x <= n unsigned: min(x, n) == x.)
    __m128i letter = _mm_sub_epi8(_mm_or_si128(block, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    letter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(25)), letter);
    __m128i range = _mm_sub_epi8(block, _mm_set1_epi8('-'));
    range = _mm_cmpeq_epi8(_mm_min_epu8(range, _mm_set1_epi8(12)), range);
    range = _mm_andnot_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('/')), range);
    __m128i names =
        _mm_or_si128(_mm_or_si128(letter, range), _mm_cmpeq_epi8(block, _mm_set1_epi8('_')));
    unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(names)) & 0xFFFFu;
    if (others != 0) return p + __builtin_ctz(others);
    p += 16;
  }
#endif
  while (p < end && IsNameByte(*p)) ++p;
  return p;
}

// The first byte at or after p (before end) that is no blank byte (LF, CR,
// tab, blank), or end: sixteen at a time with SSE2 where sixteen are left.
inline const char* BlankEnd(const char* p, const char* end) {
#if defined(__SSE2__) && defined(__GNUC__)
  while (end - p >= 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i blanks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')),
                                               _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))),
                                  _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')),
                                               _mm_cmpeq_epi8(block, _mm_set1_epi8('\t'))));
    unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(blanks)) & 0xFFFFu;
    if (others != 0) return p + __builtin_ctz(others);
    p += 16;
  }
#endif
  while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
  return p;
}

#endif  // TALVEX_XML_XMLBYTES_H_
