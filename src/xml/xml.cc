#include "xml/xml.h"

CXmlNode::CXmlNode(const Str& node_name) : name(node_name) {
  name.Trim(' ');
}

CXmlNode::~CXmlNode() {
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

CXmlNode* CXmlNode::FindChild(const char* child_name) const {
  for (CXmlNode* child = firstChild; child != nullptr; child = child->nextSibling) {
    if (child->name == child_name) return child;
  }
  return nullptr;
}

CXmlAttr* CXmlNode::FindAttribute(const char* attr_name) const {
  for (CXmlAttr* attr = firstAttribute; attr != nullptr; attr = attr->next) {
    if (attr->name == attr_name) return attr;
  }
  return nullptr;
}
