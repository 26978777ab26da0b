// The tokens of a Talvex file and the cursor that produces them on demand.
//
// The pieces of a Talvex file (piece i is line i + 1) read as one stream
// of tokens: '<', '>', '=', '/', '!', '?' and '"' each make a token; a run
// of name bytes (ASCII letters, digits, '-', '.', '_') is an identifier; an
// ampersand sequence is a literal of the byte it decodes to; any other byte
// is a literal of its own. Every run of blank bytes (LF, CR, tab, blank)
// and piece ends makes one blank token, so a run that crosses piece ends is
// still one token and two pieces never run into each other. The end of the
// input is a token of its own carrying the number of the last piece.
//
// Tokens are not stored: the cursor holds the current one and at most one
// more of lookahead, and their texts point into the pieces (or at constant
// bytes): the memory a parse needs does not grow with the file.
#ifndef TALVEX_XML_XMLTOKENIZER_H_
#define TALVEX_XML_XMLTOKENIZER_H_

#include <cstdint>

#include "text/str.h"
#include "xml/xmlinput.h"

enum class XmlTokenType : uint8_t {
  Open,        // '<'
  Close,       // '>'
  Equals,      // '='
  Slash,       // '/'
  Bang,        // '!'
  Query,       // '?'
  Quote,       // '"'
  Space,       // a run of blank bytes and piece ends; text " "
  Identifier,  // a run of name bytes
  Literal,     // any other byte, or a decoded ampersand sequence
  EndOfFile,   // text ""
};

// How messages name a kind: "<", "white space", "an identifier", ...
const char* XmlTokenKindName(XmlTokenType kind);

struct CXmlToken {
  XmlTokenType kind;
  const char* text;  // not NUL-terminated; valid while the pieces live
  int32_t length;
  int32_t line;  // 1-based piece number
};

class CXmlTokenizer {
 public:
  // The pieces must outlive the tokenizer and stay unchanged.
  explicit CXmlTokenizer(const XmlInput& input);
  CXmlTokenizer(const CXmlTokenizer&) = delete;
  CXmlTokenizer& operator=(const CXmlTokenizer&) = delete;

  const CXmlToken& Current() const { return current_; }

  // The kind of the current token (n = 0) or of the one after it (n = 1).
  XmlTokenType Peek(int n) {
    if (n == 0) return current_.kind;
    if (!has_next_) {
      Produce(&next_);
      has_next_ = true;
    }
    return next_.kind;
  }

  // Moves to the next token; at the end of the input it stays there.
  void Advance() {
    if (has_next_) {
      current_ = next_;
      has_next_ = false;
    } else {
      Produce(&current_);
    }
  }

  // Passes over a blank token (blank tokens never follow one another).
  void SkipBlank() {
    if (current_.kind == XmlTokenType::Space) Advance();
  }

  // Skips a blank, then passes over a token of this kind or throws
  // "unexpected <kind name> on line <line>" for the token found instead.
  void Expect(XmlTokenType kind) {
    SkipBlank();
    if (current_.kind != kind) ThrowUnexpected();
    Advance();
  }

  // Throws "unexpected syntax" unless the current token has this kind.
  void ExpectCurrent(XmlTokenType kind) const;

  // Throws "unexpected <kind name> on line <line>" for the current token.
  [[noreturn]] void ThrowUnexpected() const;

 private:
  void Produce(CXmlToken* token);
  void LoadPiece();  // points the scan at piece index_

  const XmlInput input_;
  const int32_t count_;
  int32_t index_ = 0;  // piece being scanned
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  CXmlToken current_;
  CXmlToken next_;
  bool has_next_ = false;
};

#endif  // TALVEX_XML_XMLTOKENIZER_H_
