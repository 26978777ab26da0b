#include "xml/xmlchildnames.h"

#include "xml/xmlbytes.h"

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
    for (size_t i = 0; candidates != 0; ++i, candidates >>= 1) {
      if ((candidates & 1) == 0 || names_[i].length != length) continue;
      if (SameBytes(names_[i].text, child->name.GetChars(), length)) {
        found[i] = child;  // the names differ: no other one can match
        missing &= ~(uint32_t{1} << i);
        break;
      }
    }
  }
}
