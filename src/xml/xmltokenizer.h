// The tokens of a Talvex file and the cursor that produces them on demand.
//
// The pieces of a Talvex file (piece i is line i + 1) read as one stream
// of tokens: '<', '>', '=', '/', '!', '?' and '"' each make a token; a run
// of name bytes (ASCII letters, digits, '-', '.', '_') is an identifier; an
// ampersand sequence is a literal of the byte it decodes to; any other byte
// is a literal of its own. Every run of blank bytes (LF, CR, tab, blank)
// and line ends makes one blank token, so a run that crosses line ends is
// still one token and two lines never run into each other. The end of the
// input is a token of its own carrying the number of the last piece.
//
// A line too long for one piece comes cut into several (XmlInput); a cut
// adds nothing, so a name, a number, a text or an ampersand sequence that
// spans it reads whole, as if the line had not been cut. A token's line is
// the piece in which it begins.
//
// Tokens are not stored: the cursor holds the current one and at most one
// more of lookahead. An identifier's text points into its piece (or into a
// copy: of a name read across a cut, or, when the pieces do not stay put,
// of one held while the lookahead is read); every other text points at
// constant bytes. The memory a parse needs does not grow with the file.
//
// From a PieceReader the pieces may come as runs of whole lines; within a
// run each LF ends a line (line numbers count them), and an ampersand
// sequence is read within its line's piece, so the tokens, their lines and
// every message are the same as piece by piece.
//
// Besides the token-by-token interface, the cursor offers shortcuts for the
// parser's common cases (ReadPlainContent, ReadText, TakeName, TakeClose,
// TakeEndTag); each does exactly what the token-by-token steps would, only
// without producing each token, and declines (returning false) whenever it
// cannot be sure.
#ifndef TALVEX_XML_XMLTOKENIZER_H_
#define TALVEX_XML_XMLTOKENIZER_H_

#include <cstdint>
#include <string>

#include "text/str.h"
#include "xml/xml.h"
#include "xml/xmlbuilder.h"
#include "xml/xmlinput.h"
#include "xml/xmltextbuffer.h"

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
  const char* text;  // not NUL-terminated; valid until the token after the next is read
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

  // Appends to `out` the texts of the tokens up to the next one of kind
  // `stop` (Open or Quote), which becomes the current token: from the
  // current token on, or from the one after it when `past_current`. At the
  // end of the input it throws as ThrowUnexpected does for the end token.
  void ReadText(XmlTextBuffer* out, XmlTokenType stop, bool past_current);

  // With the current token a '<' directly followed by an identifier: moves
  // to that identifier (as Advance would) and returns true.
  bool TakeName();
  // With the current token an identifier directly followed by '>': moves to
  // that '>' (as Advance would) and returns true.
  bool TakeClose();
  // With the current token a '<' directly followed by "/", exactly `name`
  // and ">": moves to that '>' and returns true. `name` must be the text of
  // an identifier (a run of name bytes, which the bytes then read as).
  bool TakeEndTag(const XmlText& name);

  // Reads plain content into `builder`, from behind the current token (a
  // tag's '>'), exactly as the token-by-token steps would: character data
  // into the innermost open element's text, start tags "<name>" without
  // attributes, and end tags "</name>" of the innermost open element when
  // its name was an identifier. Stops at the first '<' that begins anything
  // else, which is then the current token; returns false instead when the
  // root element has ended (the current token is then its '>'). At the end
  // of the input it throws as ReadText does.
  bool ReadPlainContent(XmlTreeBuilder* builder);

  // Whether a bad ampersand sequence was met (the Str thrown said which).
  bool MetBadEntity() const { return bad_entity_; }
  // Decodes every ampersand sequence after the last token read, to the end
  // of the input, throwing for the first bad one.
  void CheckRemainingEntities();

 private:
  void Produce(CXmlToken* token);
  // Moves the scan to the next piece; false at the end of the input.
  // `keep` is a token that must stay readable meanwhile.
  bool NextPiece(CXmlToken* keep);
  // Decodes the ampersand sequence at pos_ and moves past it, into later
  // pieces when it spans a cut; Decode also notes a bad one.
  unsigned char Decode(CXmlToken* keep);
  unsigned char DecodeHere(CXmlToken* keep);
  void DecodeAcrossCut(CXmlToken* keep, unsigned char* decoded);
  // Completes `token`, a name that runs to the end of a piece that the
  // next one continues, from the pieces after the cut.
  void ReadNameAcrossCut(CXmlToken* token, CXmlToken* keep);
  bool Held(const char* text) const { return text == held_[0].data() || text == held_[1].data(); }
  void SetEnd(CXmlToken* token) const { *token = {XmlTokenType::EndOfFile, "", 0, line_}; }

  XmlInput input_;
  const bool stable_;
  int32_t line_ = 0;        // number of the piece being scanned
  int32_t lf_step_ = 0;     // 1 while scanning a run of lines: each LF ends one
  bool continued_ = false;  // the next piece continues this one's line
  bool at_end_ = false;
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  CXmlToken current_;
  CXmlToken next_;
  bool has_next_ = false;
  bool bad_entity_ = false;
  // Copies of token texts whose pieces are left behind; a name being read
  // across a cut uses held_[spanning_] (-1: none is).
  std::string held_[2];
  int spanning_ = -1;
  std::string scratch_;  // room for decoding ampersand sequences in runs
};

// Decodes every ampersand sequence of the input in order, throwing for the
// first bad one as the parser would.
void CheckEntities(const XmlInput& input);

#endif  // TALVEX_XML_XMLTOKENIZER_H_
