// The parts of a Talvex document that the format requires: a missing one
// ends the conversion with the message the caller gives (a thrown Str).
#ifndef TALVEX_TALVEX_REQUIRED_H_
#define TALVEX_TALVEX_REQUIRED_H_

#include "xml/xml.h"

namespace talvex {

// Throws `message` as a Str.
[[noreturn]] void ThrowMissing(const char* message);

// `node`, or a thrown `message` when it is null.
inline CXmlNode* Required(CXmlNode* node, const char* message) {
  if (node == nullptr) ThrowMissing(message);
  return node;
}
// The first child of `parent` named `name`, or a thrown `message`.
CXmlNode* RequiredChild(CXmlNode* parent, const char* name, const char* message);

}  // namespace talvex

#endif  // TALVEX_TALVEX_REQUIRED_H_
