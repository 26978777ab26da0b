// The document tree that the XML parser builds and the converters read:
// elements with a name, one text, attributes and child elements. Children
// are kept in document order; attributes in reverse order (each new one goes
// to the front), so of two attributes with one name the later one is found.
//
// A node owns its attributes and children. Deleting a node releases its
// whole subtree without recursion, so a document nested a million levels
// deep is released on any stack.
//
// A parsed tree is stored compactly: its nodes, attributes and texts live
// in an XmlArena owned by the root (see XmlTreeBuilder), their Strs borrow
// their bytes from it, and deleting the root releases it all at once. Such
// a tree is read, not rebuilt: nodes are not added to it or taken from it.
#ifndef TALVEX_XML_XML_H_
#define TALVEX_XML_XML_H_

#include <cstdint>

#include "text/str.h"

class XmlArena;
class XmlTreeBuilder;

// Bytes of a parsed tree's name or text, NUL-terminated, and the capacity
// its Str reports.
struct XmlText {
  const char* bytes;
  int32_t length;
  int32_t capacity;
};

class CXmlAttr {
 public:
  CXmlAttr(const Str& attr_name, const Str& attr_value) : name(attr_name), value(attr_value) {}
  CXmlAttr(const CXmlAttr&) = delete;
  CXmlAttr& operator=(const CXmlAttr&) = delete;

  Str name;
  Str value;
  CXmlAttr* next = nullptr;  // the attribute written before this one

 private:
  friend class XmlTreeBuilder;
  CXmlAttr(const XmlText& attr_name, const XmlText& attr_value, CXmlAttr* written_before)
      : name(Str::Borrow(attr_name.bytes, attr_name.length, attr_name.capacity)),
        value(Str::Borrow(attr_value.bytes, attr_value.length, attr_value.capacity)),
        next(written_before) {}
};

class CXmlNode {
 public:
  explicit CXmlNode(const Str& node_name);
  CXmlNode(const CXmlNode&) = delete;
  CXmlNode& operator=(const CXmlNode&) = delete;
  ~CXmlNode();

  // Trims the child's name and text and links it behind the last child.
  void AppendChild(CXmlNode* child);
  // Trims the attribute's name and value and puts it in front of the others.
  void AddAttribute(CXmlAttr* attribute);

  // First direct child / attribute of exactly that name, or null.
  CXmlNode* FindChild(const char* child_name) const;
  CXmlAttr* FindAttribute(const char* attr_name) const;

  Str name;
  Str text;
  CXmlNode* nextSibling = nullptr;
  CXmlNode* firstChild = nullptr;
  CXmlAttr* firstAttribute = nullptr;
  CXmlNode* lastChild = nullptr;

 private:
  friend class XmlTreeBuilder;
  // A node of a parsed tree, its name and text borrowed from `arena`.
  CXmlNode(const XmlText& node_name, const XmlText& node_text, XmlArena* arena)
      : name(Str::Borrow(node_name.bytes, node_name.length, node_name.capacity)),
        text(Str::Borrow(node_text.bytes, node_text.length, node_text.capacity)),
        arena_(reinterpret_cast<uintptr_t>(arena)) {}
  // Makes this root the owner of the arena its tree lives in.
  void OwnArena() { arena_ |= 1; }
  // Runs the destructors of every node and attribute below this root of a
  // parsed tree (a Str changed since has a buffer of its own to free).
  void DestroyArenaTree();
  // Runs the destructors of every node made in `arena` and of their
  // attributes; the memory stays with the arena.
  static void DestroyArenaNodes(XmlArena* arena);

  // 0 for a node made with new; for a node of a parsed tree, the address of
  // its arena, with the lowest bit set on the root that owns it.
  uintptr_t arena_ = 0;
};

#endif  // TALVEX_XML_XML_H_
