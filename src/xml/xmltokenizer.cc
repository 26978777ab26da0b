#include "xml/xmltokenizer.h"

#include <cstring>

#include "text/format.h"
#include "xml/xmlbytes.h"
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

// Passes over blank bytes from p (blanks run in indentation: eight at a
// time where it can), adding `lf_step` to *line for each LF.
inline const char* SkipBlanks(const char* p, const char* end, int32_t lf_step, int32_t* line) {
  constexpr uint64_t kEightBlanks = 0x2020202020202020ull;
  constexpr uint32_t kFourBlanks = 0x20202020u;
  int32_t lines = *line;
  for (;;) {
    while (end - p >= 8) {
      uint64_t word;
      memcpy(&word, p, 8);
      if (word != kEightBlanks) break;
      p += 8;
    }
    if (end - p >= 4) {
      uint32_t word;
      memcpy(&word, p, 4);
      if (word == kFourBlanks) p += 4;
    }
    if (p == end) break;
    unsigned char c = static_cast<unsigned char>(*p);
    if (c > ' ') break;  // every blank byte is ' ' or below
    if (c == ' ' || c == '\r' || c == '\t') {
      ++p;
    } else if (c == '\n') {
      lines += lf_step;
      ++p;
    } else {
      break;
    }
  }
  *line = lines;
  return p;
}

// Bytes that ReadText copies as they are: all but the blank bytes, '&' and
// the byte that ends the text.
constexpr ByteTable MakePlain(char stop) {
  ByteTable table{};
  for (int b = 0; b < 256; ++b) {
    uint8_t c = kByteClasses.of[b];
    table.of[b] = c != kBlank && c != kAmpersand && b != static_cast<unsigned char>(stop);
  }
  return table;
}

constexpr ByteTable kPlainInContent = MakePlain('<');
constexpr ByteTable kPlainInValue = MakePlain('"');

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

CXmlTokenizer::CXmlTokenizer(const XmlInput& input) : input_(input), stable_(input.Stable()) {
  at_end_ = !NextPiece(nullptr);
  Produce(&current_);
}

void CXmlTokenizer::ExpectCurrent(XmlTokenType kind) const {
  if (current_.kind != kind) throw Str("unexpected syntax");
}

void CXmlTokenizer::ThrowUnexpected() const {
  throw Str("unexpected ") + XmlTokenKindName(current_.kind) + " on line " +
      Format("%d", current_.line);
}

bool CXmlTokenizer::NextPiece(CXmlToken* keep) {
  if (!stable_ && keep != nullptr && keep->kind == XmlTokenType::Identifier &&
      keep->text != held_.data()) {
    // The reader's buffer moves on: keep a copy of the token's text.
    held_.assign(keep->text, static_cast<size_t>(keep->length));
    keep->text = held_.data();
  }
  int32_t length = 0;
  int32_t lines = 0;
  if (!input_.Next(&pos_, &length, &line_, &lines)) {
    pos_ = end_ = nullptr;
    lf_step_ = 0;
    return false;
  }
  end_ = pos_ + length;
  lf_step_ = lines > 0 ? 1 : 0;
  return true;
}

unsigned char CXmlTokenizer::Decode() {
  unsigned char decoded = 0;
  try {
    pos_ = lf_step_ ? DecodeEntityInLines(pos_, end_, &decoded, &scratch_)
                    : DecodeEntity(pos_, end_, &decoded);
  } catch (const Str&) {
    bad_entity_ = true;
    throw;
  }
  return decoded;
}

void CXmlTokenizer::Produce(CXmlToken* token) {
  if (at_end_) {
    SetEnd(token);
    return;
  }
  CXmlToken* keep = token == &current_ ? nullptr : &current_;
  token->line = line_;
  if (pos_ == end_ || ClassOf(*pos_) == kBlank) {
    // One blank token for the whole run, across piece ends.
    token->kind = XmlTokenType::Space;
    token->text = " ";
    token->length = 1;
    for (;;) {
      pos_ = SkipBlanks(pos_, end_, lf_step_, &line_);
      if (pos_ < end_) return;
      if (!NextPiece(keep)) {
        at_end_ = true;
        return;
      }
    }
  }

  uint8_t c = ClassOf(*pos_);
  if (c == kName) {
    const char* start = pos_;
    do {
      ++pos_;
    } while (pos_ < end_ && ClassOf(*pos_) == kName);
    token->kind = XmlTokenType::Identifier;
    token->text = start;
    token->length = static_cast<int32_t>(pos_ - start);
  } else if (c == kAmpersand) {
    unsigned char decoded = Decode();
    token->kind = XmlTokenType::Literal;
    token->text = &kAllBytes.of[decoded];
    token->length = decoded != 0 ? 1 : 0;
  } else {
    // Punctuation, or a literal byte.
    token->kind = static_cast<XmlTokenType>(c);
    token->text = &kAllBytes.of[static_cast<unsigned char>(*pos_)];
    token->length = 1;
    ++pos_;
  }
}

void CXmlTokenizer::ReadText(XmlTextBuffer* out, XmlTokenType stop, bool past_current) {
  if (past_current && has_next_) {
    Advance();
    past_current = false;
  }
  // Tokens already produced go one by one.
  while (!past_current) {
    if (current_.kind == stop) return;
    if (current_.kind == XmlTokenType::EndOfFile) ThrowUnexpected();
    out->Append(current_.text, static_cast<size_t>(current_.length));
    if (!has_next_) break;
    Advance();
  }

  // The rest straight from the bytes: the current token is used up.
  const ByteTable& plain = stop == XmlTokenType::Open ? kPlainInContent : kPlainInValue;
  const char stop_byte = stop == XmlTokenType::Open ? '<' : '"';
  for (;;) {
    if (at_end_) {
      SetEnd(&current_);
      ThrowUnexpected();
    }
    const char* start = pos_;
    while (pos_ < end_ && plain.of[static_cast<unsigned char>(*pos_)]) ++pos_;
    if (pos_ != start) out->Append(start, static_cast<size_t>(pos_ - start));
    if (pos_ < end_) {
      if (*pos_ == stop_byte) {
        current_ = {stop, &kAllBytes.of[static_cast<unsigned char>(stop_byte)], 1, line_};
        ++pos_;
        return;
      }
      if (*pos_ == '&') {
        unsigned char decoded = Decode();
        if (decoded != 0) out->Push(static_cast<char>(decoded));
        continue;
      }
    }
    // A blank run, across piece ends too, is one blank.
    out->Push(' ');
    for (;;) {
      pos_ = SkipBlanks(pos_, end_, lf_step_, &line_);
      if (pos_ < end_) break;
      if (!NextPiece(nullptr)) {
        at_end_ = true;
        break;
      }
    }
  }
}

bool CXmlTokenizer::TakeName() {
  if (has_next_ || current_.kind != XmlTokenType::Open || pos_ == end_ || ClassOf(*pos_) != kName) {
    return false;
  }
  const char* start = pos_;
  do {
    ++pos_;
  } while (pos_ < end_ && ClassOf(*pos_) == kName);
  current_ = {XmlTokenType::Identifier, start, static_cast<int32_t>(pos_ - start), line_};
  return true;
}

bool CXmlTokenizer::TakeClose() {
  if (has_next_ || current_.kind != XmlTokenType::Identifier || pos_ == end_ || *pos_ != '>') {
    return false;
  }
  current_ = {XmlTokenType::Close, &kAllBytes.of[static_cast<unsigned char>('>')], 1, line_};
  ++pos_;
  return true;
}

bool CXmlTokenizer::TakeEndTag(const XmlText& name) {
  int32_t length = name.length;
  if (has_next_ || current_.kind != XmlTokenType::Open || end_ - pos_ < length + 2 ||
      pos_[0] != '/' || length == 0 || pos_[length + 1] != '>' ||
      memcmp(pos_ + 1, name.bytes, static_cast<size_t>(length)) != 0) {
    return false;
  }
  pos_ += length + 2;
  current_ = {XmlTokenType::Close, &kAllBytes.of[static_cast<unsigned char>('>')], 1, line_};
  return true;
}

void CXmlTokenizer::CheckRemainingEntities() {
  if (at_end_) return;
  CheckEntities(pos_, end_, lf_step_ != 0, &scratch_);
  while (NextPiece(nullptr)) CheckEntities(pos_, end_, lf_step_ != 0, &scratch_);
  at_end_ = true;
}

bool CXmlTokenizer::ReadPlainContent(XmlTreeBuilder* builder) {
  if (has_next_) {
    // Tokens produced ahead go the general way.
    ReadText(builder->Text(), XmlTokenType::Open, true);
    return true;
  }
  XmlTextBuffer* text = builder->Text();
  const char* p = pos_;
  const char* end = end_;
  for (;;) {
    // Character data up to the next '<'.
    for (;;) {
      if (p == nullptr) {  // at the end of the input
        pos_ = end_ = nullptr;
        SetEnd(&current_);
        ThrowUnexpected();
      }
      const char* start = p;
      while (p < end && kPlainInContent.of[static_cast<unsigned char>(*p)]) ++p;
      if (p != start) text->Append(start, static_cast<size_t>(p - start));
      if (p < end) {
        if (*p == '<') break;
        if (*p == '&') {
          pos_ = p;
          unsigned char decoded = Decode();
          p = pos_;
          if (decoded != 0) text->Push(static_cast<char>(decoded));
          continue;
        }
      }
      // A blank run, across piece ends too, is one blank.
      text->Push(' ');
      for (;;) {
        p = SkipBlanks(p, end, lf_step_, &line_);
        if (p < end) break;
        if (!NextPiece(nullptr)) {
          at_end_ = true;
          p = nullptr;
          break;
        }
        p = pos_;
        end = end_;
      }
    }

    // A tag: p stands on its '<'.
    const char* after = p + 1;
    if (after < end && *after == '/' && builder->OpenNameIsIdentifier()) {
      const XmlText& name = builder->OpenName();
      int32_t length = name.length;
      if (end - after >= length + 2 && after[length + 1] == '>' &&
          SameBytes(after + 1, name.bytes, length)) {
        builder->EndElement();
        p = after + length + 2;
        if (!builder->HasOpenElement()) {
          pos_ = p;
          current_ = {XmlTokenType::Close, &kAllBytes.of[static_cast<unsigned char>('>')], 1,
                      line_};
          return false;
        }
        continue;
      }
    } else if (after < end && ClassOf(*after) == kName) {
      const char* name_end = after + 1;
      while (name_end < end && ClassOf(*name_end) == kName) ++name_end;
      if (name_end < end && *name_end == '>') {
        builder->StartElement(after, static_cast<int32_t>(name_end - after), true);
        p = name_end + 1;
        continue;
      }
    }
    // Anything else goes the general way, from the '<'.
    pos_ = after;
    current_ = {XmlTokenType::Open, &kAllBytes.of[static_cast<unsigned char>('<')], 1, line_};
    return true;
  }
}
