// The document tree that the XML parser builds and the converters read:
// elements with a name, one text, attributes and child elements. Children
// are kept in document order; attributes in reverse order (each new one goes
// to the front), so of two attributes with one name the later one is found.
//
// A node owns its attributes and children. Deleting a node releases its
// whole subtree without recursion, so a document nested a million levels
// deep is released on any stack.
#ifndef TALVEX_XML_XML_H_
#define TALVEX_XML_XML_H_

#include "text/str.h"

class CXmlAttr {
 public:
  CXmlAttr(const Str& attr_name, const Str& attr_value) : name(attr_name), value(attr_value) {}
  CXmlAttr(const CXmlAttr&) = delete;
  CXmlAttr& operator=(const CXmlAttr&) = delete;

  Str name;
  Str value;
  CXmlAttr* next = nullptr;  // the attribute written before this one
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
};

#endif  // TALVEX_XML_XML_H_
