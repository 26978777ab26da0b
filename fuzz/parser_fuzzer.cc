// Fuzz target for the XML parser: bytes in, a tree or a message out.
//
// The bytes are cut into pieces twice. As the loader cuts them, they go
// through all three ParseXml overloads (a PieceReader reading the bytes as
// it parses, a PieceList and a StrArray of the same pieces), which must
// agree exactly: the same message or equal trees. (A StrArray tells a piece
// cut from a longer line only by its missing LF, which a NUL also takes
// away from a line it shortens; where that happens the StrArray is parsed
// but not compared.) Then as free pieces (a LF ends a piece and stays in
// it, a NUL ends a piece and is dropped), reaching piece shapes the loader
// never makes; the parser must take any array of pieces.
//
// Checked besides: a rejection is a Str beginning "bad XML; "; a tree is
// sound (each text as long as its bytes up to the terminator, every
// lastChild the end of its sibling chain) and is released without recursion.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "text/piecelist.h"
#include "text/piecereader.h"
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

bool Same(const Str& a, const Str& b) {
  return a.GetLength() == b.GetLength() && strcmp(a.GetChars(), b.GetChars()) == 0;
}

void CheckEqualTrees(const CXmlNode* a, const CXmlNode* b) {
  std::vector<std::pair<const CXmlNode*, const CXmlNode*>> pending{{a, b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    if (!Same(x->name, y->name) || !Same(x->text, y->text)) Fail("trees differ at", x->name);
    const CXmlAttr* p = x->firstAttribute;
    const CXmlAttr* q = y->firstAttribute;
    for (; p != nullptr && q != nullptr; p = p->next, q = q->next) {
      if (!Same(p->name, q->name) || !Same(p->value, q->value)) Fail("attributes differ", p->name);
    }
    if (p != q) Fail("attribute counts differ", x->name);
    const CXmlNode* c = x->firstChild;
    const CXmlNode* d = y->firstChild;
    for (; c != nullptr && d != nullptr; c = c->nextSibling, d = d->nextSibling) {
      pending.emplace_back(c, d);
    }
    if (c != d) Fail("child counts differ", x->name);
  }
}

// The parse of `pieces`: the tree, or null with the message in *message.
template <class Pieces>
std::unique_ptr<CXmlNode> Parse(Pieces& pieces, Str* message) {
  try {
    std::unique_ptr<CXmlNode> root(ParseXml(pieces));
    if (root == nullptr) Fail("null tree", Str());
    CheckTree(root.get());
    return root;
  } catch (const Str& error) {
    if (strncmp(error.GetChars(), "bad XML; ", 9) != 0) Fail("message", error);
    *message = error;
    return nullptr;
  }
}

// A stream of the bytes (fmemopen takes no empty buffer).
FILE* OpenBytes(const uint8_t* data, size_t size) {
  static const uint8_t kNothing[1] = {0};
  FILE* file =
      fmemopen(const_cast<uint8_t*>(size > 0 ? data : kNothing), size > 0 ? size : 1, "rb");
  if (file == nullptr) Fail("fmemopen", Str());
  if (size == 0) fgetc(file);  // at the end: nothing to read
  return file;
}

void CheckSameParse(const std::unique_ptr<CXmlNode>& a, const Str& a_message,
                    const std::unique_ptr<CXmlNode>& b, const Str& b_message) {
  if ((a == nullptr) != (b == nullptr)) Fail("the overloads disagree", a_message + b_message);
  if (a == nullptr && !Same(a_message, b_message)) {
    Fail("the messages differ", a_message + " / " + b_message);
  }
  if (a != nullptr) CheckEqualTrees(a.get(), b.get());
}

void FuzzLoaderPieces(const uint8_t* data, size_t size) {
  Str from_reader;
  std::unique_ptr<CXmlNode> streamed;
  {
    FILE* file = OpenBytes(data, size);
    PieceReader reader(file);
    streamed = Parse(reader, &from_reader);
    bool failed = reader.Failed();
    fclose(file);
    if (failed) Fail("read error", Str());
  }
  PieceList pieces;
  {
    FILE* file = OpenBytes(data, size);
    bool read = pieces.Read(file);
    fclose(file);
    if (!read) Fail("read error", Str());
  }
  StrArray lines;
  bool same_cuts = true;  // the StrArray's reading of which pieces are cut
  for (int32_t i = 0; i < pieces.GetCount(); ++i) {
    int32_t length = pieces.Length(i);
    lines.Add(std::string(pieces.Data(i), static_cast<size_t>(length)).c_str());
    bool looks_cut =
        i + 1 < pieces.GetCount() && (length == 0 || pieces.Data(i)[length - 1] != '\n');
    if (looks_cut != pieces.Continued(i)) same_cuts = false;
  }
  Str from_pieces;
  Str from_lines;
  std::unique_ptr<CXmlNode> whole = Parse(pieces, &from_pieces);
  std::unique_ptr<CXmlNode> copied = Parse(lines, &from_lines);
  CheckSameParse(streamed, from_reader, whole, from_pieces);
  if (same_cuts) CheckSameParse(whole, from_pieces, copied, from_lines);
}

void FuzzFreePieces(const uint8_t* data, size_t size) {
  StrArray lines;
  std::string piece;
  for (size_t i = 0; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    if (c != '\0') piece += c;
    if (c == '\n' || c == '\0') {
      lines.Add(piece.c_str());
      piece.clear();
    }
  }
  if (!piece.empty()) lines.Add(piece.c_str());
  Str message;
  Parse(lines, &message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoaderPieces(data, size);
  FuzzFreePieces(data, size);
  return 0;
}
