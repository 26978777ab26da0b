// XmlElementSink: takes elements off the XML parser as they are finished,
// so that a large document is handled record by record instead of being
// held whole as a tree.
//
// The parser asks the sink about every element of the top two levels (the
// root and its children) as it opens. For an element the sink chooses, each
// child element is handed to Child as soon as it ends, with its whole
// subtree, and released after the call: the chosen element itself ends up in
// the tree without children. Everything else is kept in the tree as usual.
#ifndef TALVEX_XML_XMLSINK_H_
#define TALVEX_XML_XMLSINK_H_

#include <cstdint>

#include "xml/xml.h"

class XmlArena;
class XmlTreeBuilder;

class XmlElementSink {
 public:
  virtual ~XmlElementSink() = default;

  // An element at `depth` (0 for the root) named by the `length` bytes at
  // `name` has opened. `tree` holds the document as read so far (see
  // XmlTreeBuilder::OpenRoot). Returns whether its children are to be handed
  // to Child one by one.
  virtual bool StreamChildren(int depth, const char* name, int32_t length,
                              XmlTreeBuilder& tree) = 0;
  // A finished child of an element that StreamChildren chose. The node and
  // its subtree are valid only during the call; they are not to be changed.
  // A Str thrown here would be taken for the parser's own message: the sink
  // keeps its failures to itself (std::bad_alloc may leave the parse).
  virtual void Child(CXmlNode* child) = 0;
  // Where the next child of a chosen element is to be made, asked as it
  // opens. Null (the default): in the builder's own memory, released after
  // Child. An arena given here stays the sink's, and so do the children
  // made in it: they remain valid after Child until the sink resets the
  // arena, which it must not do while the arena holds the child before the
  // one being made (the builder reads it as that one's model).
  virtual XmlArena* ChildArena() { return nullptr; }
  // The document is about to be freed before it was taken (a parse error,
  // or a read error after the parse): the names of every child handed over
  // go with it, so whatever still reads those children is to stop before
  // this returns.
  virtual void Abandon() {}
};

#endif  // TALVEX_XML_XMLSINK_H_
