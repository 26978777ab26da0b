/*
 * Throws caller messages as Str values; RequiredChild throws when no child has that name.
 */
#include "talvex/required.h"

#include "text/str.h"

namespace talvex {

void ThrowMissing(const char* message) {
  throw Str(message);
}

CXmlNode* RequiredChild(CXmlNode* parent, const char* name, const char* message) {
  return Required(parent->FindChild(name), message);
}

}  // namespace talvex
