#include "xml/xmlparser.h"

#include <cstring>
#include <string>

#include "text/format.h"
#include "xml/xmlbuilder.h"
#include "xml/xmlentity.h"
#include "xml/xmltokenizer.h"

namespace {

using Kind = XmlTokenType;

bool SameText(const XmlText& name, const CXmlToken& token) {
  return name.length == token.length &&
         memcmp(name.bytes, token.text, static_cast<size_t>(token.length)) == 0;
}

Str TokenText(const CXmlToken& token) {
  Str text;
  text.Append(token.text, token.length);
  return text;
}

// One parse. Elements still open are kept by the builder rather than in
// nested calls, so nesting depth costs no machine stack.
class XmlParser {
 public:
  XmlParser(const XmlInput& input, XmlElementSink* sink, bool element_only)
      : tokens_(input), builder_(sink), element_only_(element_only) {}

  CXmlNode* Parse() {
    // Whether the current token is a '>' already read (a shortcut was taken).
    bool past_current = ParseStartTag();
    while (builder_.HasOpenElement()) {
      if (past_current) {
        if (!tokens_.ReadPlainContent(&builder_)) break;  // the root has ended
      } else {
        tokens_.ReadText(builder_.Text(), Kind::Open, false);
      }
      if (builder_.OpenNameIsIdentifier() && tokens_.TakeEndTag(builder_.OpenName())) {
        builder_.EndElement();
        past_current = true;
      } else if (tokens_.TakeName()) {
        past_current = ParseStartTagFromName();
      } else if (tokens_.Peek(1) == Kind::Slash) {
        ParseEndTag();
        builder_.EndElement();
        past_current = false;
      } else {
        past_current = ParseStartTag();
      }
    }
    if (element_only_) return builder_.TakeRoot();
    if (past_current) tokens_.Advance();
    tokens_.SkipBlank();
    if (tokens_.Peek(0) != Kind::EndOfFile) throw Str("end of file was not processed");
    return builder_.TakeRoot();
  }

  // After a syntax error: the first bad ampersand sequence further on, if
  // any, is what the whole file is reported for.
  void CheckRemainingEntities() {
    if (element_only_) return;
    if (!tokens_.MetBadEntity()) tokens_.CheckRemainingEntities();
  }

 private:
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

  // Reads from any skipped constructs through the end of a start tag and
  // opens its element; an element closed with "/>" is ended at once.
  // Returns true when the current token is then the tag's '>' (read by a
  // shortcut), false when it is the token after the tag.
  bool ParseStartTag() {
    if (tokens_.TakeName()) return ParseStartTagFromName();
    SkipMarkup();
    tokens_.Expect(Kind::Open);
    // The name is whatever token follows the '<'.
    const CXmlToken& name = tokens_.Current();
    builder_.StartElement(name.text, name.length, name.kind == Kind::Identifier);
    tokens_.Advance();
    return ParseRestOfStartTag();
  }

  // The same with the current token the name, an identifier.
  bool ParseStartTagFromName() {
    builder_.StartElement(tokens_.Current().text, tokens_.Current().length, true);
    if (tokens_.TakeClose()) return true;
    tokens_.Advance();
    return ParseRestOfStartTag();
  }

  // The attributes and the end of a start tag.
  bool ParseRestOfStartTag() {
    ParseAttributes();
    if (tokens_.Peek(0) == Kind::Slash) {
      tokens_.Expect(Kind::Slash);
      tokens_.Expect(Kind::Close);
      builder_.EndElement();
      return false;
    }
    tokens_.Expect(Kind::Close);
    return false;
  }

  void ParseAttributes() {
    for (;;) {
      tokens_.SkipBlank();
      Kind kind = tokens_.Peek(0);
      if (kind == Kind::Slash || kind == Kind::Close) return;
      tokens_.ExpectCurrent(Kind::Identifier);
      name_.assign(tokens_.Current().text, static_cast<size_t>(tokens_.Current().length));
      tokens_.Expect(Kind::Identifier);
      tokens_.SkipBlank();
      tokens_.Expect(Kind::Equals);
      tokens_.SkipBlank();
      // A value between double quotes.
      if (tokens_.Current().kind != Kind::Quote) tokens_.ThrowUnexpected();
      value_.Clear();
      tokens_.ReadText(&value_, Kind::Quote, true);
      tokens_.Advance();
      builder_.AddAttribute(name_.data(), static_cast<int32_t>(name_.size()), value_.data(),
                            static_cast<int32_t>(value_.size()));
    }
  }

  // Reads "</name>" at the cursor, which stands on its '<'.
  void ParseEndTag() {
    tokens_.Expect(Kind::Open);
    tokens_.Expect(Kind::Slash);
    const CXmlToken& closing = tokens_.Current();
    const XmlText& name = builder_.OpenName();
    if (!SameText(name, closing)) {
      throw Str("closing tag mismatch: ") + name.bytes + " vs " + TokenText(closing) + " on line " +
          Format("%d", closing.line);
    }
    tokens_.Advance();
    tokens_.Expect(Kind::Close);
  }

  CXmlTokenizer tokens_;
  XmlTreeBuilder builder_;
  std::string name_;     // attribute name being read
  XmlTextBuffer value_;  // attribute value being read
  bool element_only_;    // the input goes on after the element
};

CXmlNode* Parse(const XmlInput& input, XmlElementSink* sink = nullptr, bool element_only = false) {
  Str error;
  try {
    XmlParser parser(input, sink, element_only);
    try {
      return parser.Parse();
    } catch (const Str& message) {
      error = message;
      // An ampersand error anywhere in the file is reported before any
      // syntax error.
      parser.CheckRemainingEntities();
    }
  } catch (const Str& message) {
    error = message;
  }
  throw Str("bad XML; ") + error;
}

}  // namespace

CXmlNode* ParseXml(const StrArray& lines) {
  return Parse(XmlInput(lines));
}

CXmlNode* ParseXml(const PieceList& pieces) {
  return Parse(XmlInput(pieces));
}

CXmlNode* ParseXml(PieceReader& reader) {
  return Parse(XmlInput(reader));
}

CXmlNode* ParseXml(PieceReader& reader, XmlElementSink* sink) {
  return Parse(XmlInput(reader), sink);
}

CXmlNode* ParseXmlElement(PieceReader& reader, XmlElementSink* sink) {
  return Parse(XmlInput(reader), sink, true);
}
