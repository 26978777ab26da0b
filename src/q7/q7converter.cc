#include "q7/q7converter.h"

int CQ7Converter::Convert(CXmlNode* root, CQ7LineList& list) {
  (void)list;
  if (root->name != "JOBFile") throw Str("XML file does not contain a JOBFile node! Not a valid Talvex file.");
  return 0;
}
