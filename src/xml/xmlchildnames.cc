#include "xml/xmlchildnames.h"

#include "xml/xmlbytes.h"

namespace {

// The index of the lowest bit set in `bits` (not 0).
inline size_t LowestBit(uint32_t bits) {
#if defined(__GNUC__)
  return static_cast<size_t>(__builtin_ctz(bits));
#else
  size_t i = 0;
  while ((bits & 1) == 0) {
    bits >>= 1;
    ++i;
  }
  return i;
#endif
}

}  // namespace

void XmlChildNames::Find(const CXmlNode* parent, CXmlNode** found) const {
  for (size_t i = 0; i < count_; ++i) found[i] = nullptr;
  uint32_t missing = count_ == kMaxNames ? ~uint32_t{0} : (uint32_t{1} << count_) - 1;
  for (CXmlNode* child = parent->firstChild; child != nullptr && missing != 0;
       child = child->nextSibling) {
#if defined(__GNUC__)
    // Siblings of a parsed tree lie one after another in memory: ask for
    // those a few places on while this one is compared.
    __builtin_prefetch(reinterpret_cast<const char*>(child) + 4 * sizeof(CXmlNode));
#endif
    int32_t length = child->name.GetLength();
    uint32_t candidates = by_length_[Bucket(length)] & missing;
    // Each candidate in turn, lowest first, without stepping over the bits
    // of the names that are not.
    for (; candidates != 0; candidates &= candidates - 1) {
      size_t i = LowestBit(candidates);
      if (names_[i].length != length) continue;
      if (SameBytes(names_[i].text, child->name.GetChars(), length)) {
        found[i] = child;  // the names differ: no other one can match
        missing &= ~(uint32_t{1} << i);
        break;
      }
    }
  }
}
