// PLACEHOLDER: replaced by the real Q7 converter.
#ifndef TALVEX_Q7_Q7CONVERTER_H_
#define TALVEX_Q7_Q7CONVERTER_H_

#include "q7/q7linelist.h"
#include "xml/xml.h"

class CQ7Converter {
 public:
  int Convert(CXmlNode* root, CQ7LineList& list);
};

#endif  // TALVEX_Q7_Q7CONVERTER_H_
