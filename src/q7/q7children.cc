#include "q7/q7children.h"

#include <cstring>

namespace {

// The position of the lowest set bit of `bits` (not 0).
size_t LowestBit(uint32_t bits) {
#if defined(__GNUC__)
  return static_cast<size_t>(__builtin_ctz(bits));
#else
  size_t i = 0;
  for (; (bits & 1) == 0; bits >>= 1) ++i;
  return i;
#endif
}

}  // namespace

void Q7ChildNames::Find(const CXmlNode* parent, CXmlNode** found) const {
  for (size_t i = 0; i < count_; ++i) found[i] = nullptr;
  uint32_t missing = count_ == kMaxNames ? ~uint32_t{0} : (uint32_t{1} << count_) - 1;
  for (CXmlNode* child = parent->firstChild; child != nullptr && missing != 0;
       child = child->nextSibling) {
    int32_t length = child->name.GetLength();
    uint32_t candidates = byLength_[Bucket(length)] & missing;
    for (; candidates != 0; candidates &= candidates - 1) {
      size_t i = LowestBit(candidates);
      if (names_[i].length != length) continue;  // a longer name in the last bucket
      if (memcmp(names_[i].text, child->name.GetChars(), static_cast<size_t>(length)) == 0) {
        found[i] = child;  // the names differ, so no other can match
        missing &= ~(uint32_t{1} << i);
        break;
      }
    }
  }
}
