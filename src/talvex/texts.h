// Comparing the texts and names of a Talvex document with the words the
// format defines, inline: a handler makes a dozen such tests per record.
#ifndef TALVEX_TALVEX_TEXTS_H_
#define TALVEX_TALVEX_TEXTS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/str.h"

namespace talvex {

// Whether `text` reads as `word` up to its first NUL, as strcmp tells it.
// A Str's bytes end in a NUL at its length, so when it is at least as long
// as the word, the word and its NUL are compared in place; a shorter one
// cannot be equal.
template <size_t N>
inline bool TextIs(const Str& text, const char (&word)[N]) {
  return text.GetLength() >= static_cast<int32_t>(N - 1) && memcmp(text.GetChars(), word, N) == 0;
}

}  // namespace talvex

#endif  // TALVEX_TALVEX_TEXTS_H_
