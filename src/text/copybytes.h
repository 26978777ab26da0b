// CopyBytes: a copy of a few bytes without a call, for the parser's texts
// and names and the formatters' digits.
#ifndef TALVEX_TEXT_COPYBYTES_H_
#define TALVEX_TEXT_COPYBYTES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies `length` bytes from src to dst (not overlapping). Texts and names
// are mostly under sixteen bytes, where a call to memcpy costs more than
// the copy: those go as two overlapping words.
inline void CopyBytes(char* dst, const char* src, size_t length) {
  if (length >= 8 && length <= 16) {
    uint64_t head, tail;
    memcpy(&head, src, 8);
    memcpy(&tail, src + length - 8, 8);
    memcpy(dst, &head, 8);
    memcpy(dst + length - 8, &tail, 8);
  } else if (length >= 4 && length < 8) {
    uint32_t head, tail;
    memcpy(&head, src, 4);
    memcpy(&tail, src + length - 4, 4);
    memcpy(dst, &head, 4);
    memcpy(dst + length - 4, &tail, 4);
  } else if (length < 4) {
    for (size_t i = 0; i < length; ++i) dst[i] = src[i];
  } else {
    memcpy(dst, src, length);
  }
}

#endif  // TALVEX_TEXT_COPYBYTES_H_
