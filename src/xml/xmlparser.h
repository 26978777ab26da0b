// ParseXml: turns the pieces of a Talvex file (a StrArray, one entry per
// piece the loader read; entry i is line i + 1 in messages) into a document
// tree. The caller owns the returned root, which is never null. Any error is
// thrown as a Str beginning "bad XML; ".
#ifndef TALVEX_XML_XMLPARSER_H_
#define TALVEX_XML_XMLPARSER_H_

#include "text/strarray.h"
#include "xml/xml.h"

CXmlNode* ParseXml(const StrArray& lines);

#endif  // TALVEX_XML_XMLPARSER_H_
