#include "xml/xmlparser.h"

#include <cstring>
#include <memory>
#include <vector>

#include "text/format.h"
#include "xml/xmlentity.h"
#include "xml/xmltokenizer.h"

namespace {

using Kind = XmlTokenType;

bool SameText(const Str& s, const CXmlToken& token) {
  return s.GetLength() == token.length &&
         memcmp(s.GetChars(), token.text, static_cast<size_t>(token.length)) == 0;
}

// One parse. Elements still open are kept on an explicit stack rather than
// in nested calls; each is linked into the tree as soon as its start tag is
// read, so the root owns everything built so far and an error or a failed
// allocation at any depth releases it all.
class XmlParser {
 public:
  explicit XmlParser(const XmlInput& input) : tokens_(input) {}

  CXmlNode* Parse() {
    bool empty = false;
    std::unique_ptr<CXmlNode> root = ParseStartTag(&empty);
    std::vector<CXmlNode*> open;
    if (!empty) open.push_back(root.get());
    while (!open.empty()) {
      CXmlNode* node = open.back();
      const CXmlToken& token = tokens_.Current();
      if (token.kind != Kind::Open) {
        // Character data, punctuation and skipped blanks alike join the text.
        if (token.kind == Kind::EndOfFile) tokens_.ThrowUnexpected();
        node->text.Append(token.text, token.length);
        tokens_.Advance();
      } else if (tokens_.Peek(1) == Kind::Slash) {
        ParseEndTag(node);
        open.pop_back();
      } else {
        std::unique_ptr<CXmlNode> child = ParseStartTag(&empty);
        CXmlNode* opened = child.get();
        node->AppendChild(child.release());
        if (!empty) open.push_back(opened);
      }
    }
    tokens_.SkipBlank();
    if (tokens_.Peek(0) != Kind::EndOfFile) throw Str("end of file was not processed");
    return root.release();
  }

 private:
  // The current token's text, in a buffer reused for every name.
  const Str& TokenText(Str* buffer) {
    const CXmlToken& token = tokens_.Current();
    buffer->Truncate(0);
    buffer->Append(token.text, token.length);
    return *buffer;
  }

  // Skips "<?...>" and "<!...>" constructs and the blanks around them. Each
  // ends at its first '>', wherever that stands.
  void SkipMarkup() {
    for (;;) {
      tokens_.SkipBlank();
      if (tokens_.Peek(0) != Kind::Open) return;
      Kind second = tokens_.Peek(1);
      if (second != Kind::Query && second != Kind::Bang) return;
      while (tokens_.Peek(0) != Kind::Close) {
        if (tokens_.Peek(0) == Kind::EndOfFile) tokens_.ThrowUnexpected();
        tokens_.Advance();
      }
      tokens_.Advance();
    }
  }

  // Reads from any skipped constructs through the end of a start tag. Sets
  // *empty when the tag was closed with "/>".
  std::unique_ptr<CXmlNode> ParseStartTag(bool* empty) {
    SkipMarkup();
    tokens_.Expect(Kind::Open);
    // The name is whatever token follows the '<'.
    std::unique_ptr<CXmlNode> node(new CXmlNode(TokenText(&name_)));
    tokens_.Advance();
    ParseAttributes(node.get());
    *empty = tokens_.Peek(0) == Kind::Slash;
    if (*empty) tokens_.Expect(Kind::Slash);
    tokens_.Expect(Kind::Close);
    return node;
  }

  void ParseAttributes(CXmlNode* node) {
    for (;;) {
      tokens_.SkipBlank();
      Kind kind = tokens_.Peek(0);
      if (kind == Kind::Slash || kind == Kind::Close) return;
      tokens_.ExpectCurrent(Kind::Identifier);
      TokenText(&name_);
      tokens_.Expect(Kind::Identifier);
      tokens_.SkipBlank();
      tokens_.Expect(Kind::Equals);
      tokens_.SkipBlank();
      ParseQuotedValue();
      node->AddAttribute(new CXmlAttr(name_, value_));
    }
  }

  // A value between double quotes, its blank runs as one blank, trimmed.
  void ParseQuotedValue() {
    tokens_.Expect(Kind::Quote);
    value_.Truncate(0);
    while (tokens_.Peek(0) != Kind::Quote) {
      const CXmlToken& token = tokens_.Current();
      if (token.kind == Kind::EndOfFile) tokens_.ThrowUnexpected();
      value_.Append(token.text, token.length);
      tokens_.Advance();
    }
    tokens_.Expect(Kind::Quote);
    value_.Trim(' ');
  }

  // Reads "</name>" at the cursor, which stands on its '<'.
  void ParseEndTag(CXmlNode* node) {
    node->text.Trim(' ');
    tokens_.Expect(Kind::Open);
    tokens_.Expect(Kind::Slash);
    const CXmlToken& closing = tokens_.Current();
    if (!SameText(node->name, closing)) {
      throw Str("closing tag mismatch: ") + node->name + " vs " + TokenText(&name_) + " on line " +
          Format("%d", closing.line);
    }
    tokens_.Advance();
    tokens_.Expect(Kind::Close);
  }

  CXmlTokenizer tokens_;
  Str name_;   // element or attribute name being read
  Str value_;  // attribute value being read
};

CXmlNode* Parse(const XmlInput& input) {
  try {
    // Every ampersand sequence of the file is checked before any syntax.
    CheckEntities(input);
    XmlParser parser(input);
    return parser.Parse();
  } catch (const Str& message) {
    throw Str("bad XML; ") + message;
  }
}

}  // namespace

CXmlNode* ParseXml(const StrArray& lines) {
  return Parse(XmlInput(lines));
}

CXmlNode* ParseXml(const PieceList& pieces) {
  return Parse(XmlInput(pieces));
}
