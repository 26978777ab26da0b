#include "xml/xml.h"

#include <cstring>

#include "xml/xmlarena.h"
#include "xml/xmlbytes.h"

CXmlNode::CXmlNode(const Str& node_name) : name(node_name) {
  name.Trim(' ');
}

CXmlNode::~CXmlNode() {
  if (arena_ != 0) {
    // A node of a parsed tree: its root releases the whole tree at once.
    if ((arena_ & 1) != 0) {
      DestroyArenaTree();
      delete reinterpret_cast<XmlArena*>(arena_ & ~uintptr_t{1});
    }
    return;
  }
  for (CXmlAttr* attr = firstAttribute; attr != nullptr;) {
    CXmlAttr* next = attr->next;
    delete attr;
    attr = next;
  }
  firstAttribute = nullptr;

  // Release the subtree iteratively: detach every child's children and
  // splice them into the list still to be deleted, so each node's
  // destructor runs with no children left and nothing recurses.
  CXmlNode* pending = firstChild;
  firstChild = lastChild = nullptr;
  while (pending != nullptr) {
    CXmlNode* node = pending;
    if (node->firstChild != nullptr) {
      node->lastChild->nextSibling = node->nextSibling;
      pending = node->firstChild;
      node->firstChild = node->lastChild = nullptr;
    } else {
      pending = node->nextSibling;
    }
    delete node;
  }
}

namespace {

void DestroyAttributes(CXmlAttr* attr) {
  while (attr != nullptr) {
    CXmlAttr* next = attr->next;
    attr->~CXmlAttr();
    attr = next;
  }
}

}  // namespace

void CXmlNode::DestroyArenaTree() {
  DestroyAttributes(firstAttribute);
  DestroyArenaNodes(reinterpret_cast<XmlArena*>(arena_ & ~uintptr_t{1}));
}

void CXmlNode::DestroyArenaNodes(XmlArena* arena) {
  // Every node but a root is one of the arena's front objects: visit them
  // in memory order rather than along the links, which is far kinder to
  // the cache. The memory itself goes with the arena.
  constexpr size_t kStride = XmlArena::Aligned(sizeof(CXmlNode));
  arena->ForEachObjectRegion([](char* start, char* end) {
    for (char* at = start; at < end; at += kStride) {
      CXmlNode* node = reinterpret_cast<CXmlNode*>(at);
      DestroyAttributes(node->firstAttribute);
      node->~CXmlNode();
    }
  });
}

void CXmlNode::AppendChild(CXmlNode* child) {
  child->name.Trim(' ');
  child->text.Trim(' ');
  if (firstChild == nullptr) {
    firstChild = child;
  } else {
    lastChild->nextSibling = child;
  }
  lastChild = child;
}

void CXmlNode::AddAttribute(CXmlAttr* attribute) {
  attribute->name.Trim(' ');
  attribute->value.Trim(' ');
  attribute->next = firstAttribute;
  firstAttribute = attribute;
}

namespace {

// Names compare as C strings: equal lengths first, then the bytes.
bool SameName(const Str& name, const char* wanted, size_t wanted_length) {
  return static_cast<size_t>(name.GetLength()) == wanted_length &&
         SameBytes(name.GetChars(), wanted, static_cast<int32_t>(wanted_length));
}

}  // namespace

CXmlNode* CXmlNode::FindChild(const char* child_name) const {
  size_t length = strlen(child_name);
  for (CXmlNode* child = firstChild; child != nullptr; child = child->nextSibling) {
    if (SameName(child->name, child_name, length)) return child;
  }
  return nullptr;
}

CXmlAttr* CXmlNode::FindAttribute(const char* attr_name) const {
  size_t length = strlen(attr_name);
  for (CXmlAttr* attr = firstAttribute; attr != nullptr; attr = attr->next) {
    if (SameName(attr->name, attr_name, length)) return attr;
  }
  return nullptr;
}
