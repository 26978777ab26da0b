#include "xml/xmltokenizer.h"

#include "text/format.h"
#include "xml/xmlentity.h"

namespace {

// What a byte starts. The punctuation bytes map to their own kinds.
enum ByteClass : uint8_t {
  kOpen = static_cast<uint8_t>(XmlTokenType::Open),
  kClose = static_cast<uint8_t>(XmlTokenType::Close),
  kEquals = static_cast<uint8_t>(XmlTokenType::Equals),
  kSlash = static_cast<uint8_t>(XmlTokenType::Slash),
  kBang = static_cast<uint8_t>(XmlTokenType::Bang),
  kQuery = static_cast<uint8_t>(XmlTokenType::Query),
  kQuote = static_cast<uint8_t>(XmlTokenType::Quote),
  kBlank = static_cast<uint8_t>(XmlTokenType::Space),
  kName = static_cast<uint8_t>(XmlTokenType::Identifier),
  kOther = static_cast<uint8_t>(XmlTokenType::Literal),
  kAmpersand = 0xFF,
};

struct ByteTable {
  uint8_t of[256];
};

constexpr ByteTable MakeByteClasses() {
  ByteTable table{};
  for (int b = 0; b < 256; ++b) {
    uint8_t c = kOther;
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
        b == '.' || b == '_') {
      c = kName;
    }
    if (b == '\n' || b == '\r' || b == '\t' || b == ' ') c = kBlank;
    if (b == '<') c = kOpen;
    if (b == '>') c = kClose;
    if (b == '=') c = kEquals;
    if (b == '/') c = kSlash;
    if (b == '!') c = kBang;
    if (b == '?') c = kQuery;
    if (b == '"') c = kQuote;
    if (b == '&') c = kAmpersand;
    table.of[b] = c;
  }
  return table;
}

constexpr ByteTable kByteClasses = MakeByteClasses();

// Every byte value, so a decoded literal's text can point at its byte.
struct AllBytes {
  char of[256];
};

constexpr AllBytes MakeAllBytes() {
  AllBytes bytes{};
  for (int b = 0; b < 256; ++b) bytes.of[b] = static_cast<char>(b);
  return bytes;
}

constexpr AllBytes kAllBytes = MakeAllBytes();

inline uint8_t ClassOf(char c) {
  return kByteClasses.of[static_cast<unsigned char>(c)];
}

}  // namespace

const char* XmlTokenKindName(XmlTokenType kind) {
  switch (kind) {
    case XmlTokenType::Open:
      return "<";
    case XmlTokenType::Close:
      return ">";
    case XmlTokenType::Equals:
      return "=";
    case XmlTokenType::Slash:
      return "/";
    case XmlTokenType::Bang:
      return "!";
    case XmlTokenType::Query:
      return "?";
    case XmlTokenType::Quote:
      return "\"";
    case XmlTokenType::Space:
      return "white space";
    case XmlTokenType::Identifier:
      return "an identifier";
    case XmlTokenType::Literal:
      return "a literal";
    case XmlTokenType::EndOfFile:
      return "end-of-file";
  }
  return "an unknown token";
}

CXmlTokenizer::CXmlTokenizer(const XmlInput& input) : input_(input), count_(input.GetCount()) {
  if (count_ > 0) LoadPiece();
  Produce(&current_);
}

void CXmlTokenizer::ExpectCurrent(XmlTokenType kind) const {
  if (current_.kind != kind) throw Str("unexpected syntax");
}

void CXmlTokenizer::ThrowUnexpected() const {
  throw Str("unexpected ") + XmlTokenKindName(current_.kind) + " on line " +
      Format("%d", current_.line);
}

void CXmlTokenizer::LoadPiece() {
  pos_ = input_.Data(index_);
  end_ = pos_ + input_.Length(index_);
}

void CXmlTokenizer::Produce(CXmlToken* token) {
  if (index_ >= count_) {
    *token = {XmlTokenType::EndOfFile, "", 0, count_};
    return;
  }
  token->line = index_ + 1;
  if (pos_ == end_ || ClassOf(*pos_) == kBlank) {
    // One blank token for the whole run, across piece ends.
    token->kind = XmlTokenType::Space;
    token->text = " ";
    token->length = 1;
    for (;;) {
      while (pos_ < end_ && ClassOf(*pos_) == kBlank) ++pos_;
      if (pos_ < end_ || ++index_ >= count_) return;
      LoadPiece();
    }
  }

  const char* start = pos_;
  uint8_t c = ClassOf(*pos_);
  if (c == kName) {
    do {
      ++pos_;
    } while (pos_ < end_ && ClassOf(*pos_) == kName);
    token->kind = XmlTokenType::Identifier;
  } else if (c == kAmpersand) {
    unsigned char decoded = 0;
    pos_ = DecodeEntity(pos_, end_, &decoded);
    token->kind = XmlTokenType::Literal;
    token->text = &kAllBytes.of[decoded];
    token->length = decoded != 0 ? 1 : 0;
    return;
  } else {
    ++pos_;
    token->kind = static_cast<XmlTokenType>(c);  // punctuation, or a literal byte
  }
  token->text = start;
  token->length = static_cast<int32_t>(pos_ - start);
}
