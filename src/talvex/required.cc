#include "talvex/required.h"

#include "text/str.h"

namespace talvex {

CXmlNode* Required(CXmlNode* node, const char* message) {
  if (node == nullptr) throw Str(message);
  return node;
}

CXmlNode* RequiredChild(CXmlNode* parent, const char* name, const char* message) {
  return Required(parent->FindChild(name), message);
}

}  // namespace talvex
