// ParseXml: turns the pieces of a Talvex file (one entry per piece the
// loader read; entry i is line i + 1 in messages) into a document tree.
//
// The accepted document is any number of constructs beginning "<?" or "<!"
// (each skipped up to its first '>'), then one element, then only blanks.
// An element is a start tag with double-quoted attributes, then either "/>"
// or '>', content and an end tag of the same name. An element's text is its
// own character data outside child elements, with every blank run as one
// blank, ampersand sequences decoded and the outer blanks removed.
//
// The caller owns the returned root, which is never null. A malformed
// document throws a Str beginning "bad XML; "; a failed allocation throws
// std::bad_alloc. Either way nothing is leaked. Nesting depth costs heap,
// not machine stack.
#ifndef TALVEX_XML_XMLPARSER_H_
#define TALVEX_XML_XMLPARSER_H_

#include "text/strarray.h"
#include "xml/xml.h"

class PieceList;

CXmlNode* ParseXml(const StrArray& lines);
CXmlNode* ParseXml(const PieceList& pieces);

#endif  // TALVEX_XML_XMLPARSER_H_
