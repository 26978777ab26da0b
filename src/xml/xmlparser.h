// ParseXml: turns the pieces of a Talvex file (one entry per piece the
// loader read; entry i is line i + 1 in messages) into a document tree.
// Pieces cut from a line too long for one piece read as that one line (see
// XmlInput); in a StrArray such a piece is one without LF that is not the
// last.
//
// The accepted document is any number of constructs beginning "<?" or "<!"
// (each skipped up to its first '>'), then one element, then only blanks.
// An element is a start tag with double-quoted attributes, then either "/>"
// or '>', content and an end tag of the same name. An element's text is its
// own character data outside child elements, with every blank run as one
// blank, ampersand sequences decoded and the outer blanks removed.
//
// Every bad ampersand sequence anywhere in the file is reported before any
// syntax error, the first in file order winning; the file is still read
// only once (after a syntax error the rest is checked for ampersand errors).
//
// The caller owns the returned root, which is never null; the tree lives in
// an arena the root owns (see XmlTreeBuilder). A malformed document throws
// a Str beginning "bad XML; "; a failed allocation throws std::bad_alloc.
// Either way nothing is leaked. Nesting depth costs heap, not machine stack.
#ifndef TALVEX_XML_XMLPARSER_H_
#define TALVEX_XML_XMLPARSER_H_

#include "text/strarray.h"
#include "xml/xml.h"

class PieceList;
class PieceReader;
class XmlElementSink;

CXmlNode* ParseXml(const StrArray& lines);
CXmlNode* ParseXml(const PieceList& pieces);
// Parses the reader's pieces from its current one on (from the first when
// it has read none yet), reading the file as it goes. A read error shows
// as the end of the input: the caller asks the reader whether it failed.
CXmlNode* ParseXml(PieceReader& reader);
// The same, handing the sink the elements it asks for as they end (see
// XmlElementSink): those are not in the returned tree.
CXmlNode* ParseXml(PieceReader& reader, XmlElementSink* sink);
// Parses one element -- skipped constructs may stand before it -- and stops
// after its end tag, whatever follows. Errors are reported as ParseXml
// reports them, but only those met up to the end of the element.
CXmlNode* ParseXmlElement(PieceReader& reader, XmlElementSink* sink);

#endif  // TALVEX_XML_XMLPARSER_H_
