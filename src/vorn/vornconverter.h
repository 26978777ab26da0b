// PLACEHOLDER: replaced by the real Vorn converter.
#ifndef TALVEX_VORN_VORNCONVERTER_H_
#define TALVEX_VORN_VORNCONVERTER_H_

#include "vorn/vornlinelist.h"
#include "xml/xml.h"

class CVornConverter {
 public:
  int Convert(CXmlNode* root, CVornLineList& list);
};

#endif  // TALVEX_VORN_VORNCONVERTER_H_
