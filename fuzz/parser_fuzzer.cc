// Fuzz target for the XML parser: bytes in, cut into pieces, parsed into a
// tree or rejected with a message. A LF ends a piece and stays in it; a NUL
// byte ends a piece and is dropped, so the fuzzer also reaches piece shapes
// the loader never makes (the parser must take any array of pieces).
//
// Checked: a rejection is a Str beginning "bad XML; "; a tree is sound (each
// text as long as its bytes up to the terminator, every lastChild the end of
// its sibling chain) and is released without recursion.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "text/str.h"
#include "text/strarray.h"
#include "xml/xml.h"
#include "xml/xmlparser.h"

namespace {

[[noreturn]] void Fail(const char* what, const Str& detail) {
  fprintf(stderr, "parser_fuzzer: %s: %.200s\n", what, detail.GetChars());
  abort();
}

void CheckText(const Str& s) {
  if (strlen(s.GetChars()) != static_cast<size_t>(s.GetLength())) Fail("Str length", s);
}

void CheckTree(const CXmlNode* root) {
  std::vector<const CXmlNode*> pending{root};
  while (!pending.empty()) {
    const CXmlNode* node = pending.back();
    pending.pop_back();
    CheckText(node->name);
    CheckText(node->text);
    for (const CXmlAttr* a = node->firstAttribute; a != nullptr; a = a->next) {
      CheckText(a->name);
      CheckText(a->value);
    }
    const CXmlNode* last = nullptr;
    for (const CXmlNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
      pending.push_back(child);
      last = child;
    }
    if (last != node->lastChild) Fail("lastChild is not the last child", node->name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StrArray pieces;
  std::string piece;
  for (size_t i = 0; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    if (c != '\0') piece += c;
    if (c == '\n' || c == '\0') {
      pieces.Add(piece.c_str());
      piece.clear();
    }
  }
  if (!piece.empty()) pieces.Add(piece.c_str());

  CXmlNode* root = nullptr;
  try {
    root = ParseXml(pieces);
  } catch (const Str& message) {
    if (strncmp(message.GetChars(), "bad XML; ", 9) != 0) Fail("message", message);
    return 0;
  }
  if (root == nullptr) Fail("null tree", Str());
  CheckTree(root);
  delete root;
  return 0;
}
