#include "vorn/vornconverter.h"

int CVornConverter::Convert(CXmlNode* root, CVornLineList& list) {
  (void)list;
  if (root->name != "JOBFile") throw Str("XML file does not contain a JOBFile node! Not a valid Talvex file.");
  return 0;
}
