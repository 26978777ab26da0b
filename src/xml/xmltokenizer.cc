#include "xml/xmltokenizer.h"

#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Passes over blank bytes from p (blanks run in indentation: sixteen at a
// time with SSE2, else one by one), adding `lf_step` to *line for each LF.
inline const char* SkipBlanks(const char* p, const char* end, int32_t lf_step, int32_t* line) {
  int32_t lines = *line;
#if defined(__SSE2__) && defined(__GNUC__)
  // Sixteen at a time: the blank bytes of a block before its first other
  // byte, and the LFs among them.
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i tab = _mm_set1_epi8('\t');
  while (end - p >= 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i lfs = _mm_cmpeq_epi8(block, lf);
    __m128i blanks =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, blank), lfs),
                     _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, tab)));
    unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(blanks)) & 0xFFFFu;
    unsigned run = others != 0 ? static_cast<unsigned>(__builtin_ctz(others)) : 16u;
    unsigned lf_bits = static_cast<unsigned>(_mm_movemask_epi8(lfs)) & ((1u << run) - 1u);
    lines += lf_step * static_cast<int32_t>(BitCount16(lf_bits));
    p += run;
    if (run < 16) {
      *line = lines;
      return p;
    }
  }
#endif
  for (; p < end; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\n') {
      lines += lf_step;
    } else if (c != ' ' && c != '\r' && c != '\t') {
      break;
    }
  }
  *line = lines;
  return p;
}

// The first byte at or after p (before end) that is no blank (32): sixteen
// at a time with SSE2 where sixteen are left.
inline const char* SpacesEnd(const char* p, const char* end) {
#if defined(__SSE2__) && defined(__GNUC__)
  while (end - p >= 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned others =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')))) &
        0xFFFFu;
    if (others != 0) return p + __builtin_ctz(others);
    p += 16;
  }
#endif
  while (p < end && *p == ' ') ++p;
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

// Passes over bytes that character data takes as they are: all but '<',
// '&' and the blank bytes. Sixteen at a time with SSE2 where the target has
// it: the first of '<', '&' and the bytes up to ' ' (a superset of the
// blanks) in a block is found at once; the last few bytes of a piece go
// byte by byte.
inline const char* SkipPlainContent(const char* p, const char* end) {
#if defined(__SSE2__) && defined(__GNUC__)
  const __m128i open = _mm_set1_epi8('<');
  const __m128i amp = _mm_set1_epi8('&');
  const __m128i space = _mm_set1_epi8(' ');
  while (end - p >= 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(block, space), block);  // byte <= ' '
    __m128i stop =
        _mm_or_si128(low, _mm_or_si128(_mm_cmpeq_epi8(block, open), _mm_cmpeq_epi8(block, amp)));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
    if (mask == 0) {
      p += 16;
      continue;
    }
    p += __builtin_ctz(mask);
    if (!kPlainInContent.of[static_cast<unsigned char>(*p)]) return p;
    ++p;  // a control byte below ' ' that is no blank: part of the text
  }
#endif
  while (p < end && kPlainInContent.of[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// An attribute of a start tag, as the parser would report it.
struct PlainAttribute {
  const char* name;
  int32_t name_length;
  const char* value;
  int32_t value_length;
};

constexpr int kMaxPlainAttributes = 4;

// The attributes of a start tag from p (just past its name) to its '>',
// when each is a blank, a name, '=' and a quoted value of plain bytes
// (kPlainInValue), all before end: they go into `attributes`, ended by a
// null name, and the '>' is returned. Null for anything else (more than
// kMaxPlainAttributes - 1 attributes too), which the parser reads its
// general way.
const char* PlainAttributes(const char* p, const char* end, PlainAttribute* attributes) {
  for (int count = 0;; ++count) {
    if (p < end && *p == '>') {
      attributes[count].name = nullptr;
      return p;
    }
    if (count == kMaxPlainAttributes - 1 || end - p < 2 || *p != ' ' || ClassOf(p[1]) != kName) {
      return nullptr;
    }
    const char* name = p + 1;
    const char* name_end = NameEnd(name + 1, end);
    if (end - name_end < 2 || name_end[0] != '=' || name_end[1] != '"') return nullptr;
    const char* value = name_end + 2;
    const char* value_end = value;
    while (value_end < end && kPlainInValue.of[static_cast<unsigned char>(*value_end)]) {
      ++value_end;
    }
    if (value_end == end || *value_end != '"') return nullptr;
    attributes[count] = {name, static_cast<int32_t>(name_end - name), value,
                         static_cast<int32_t>(value_end - value)};
    p = value_end + 1;
  }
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
  if (!stable_ && keep != nullptr && keep->kind == XmlTokenType::Identifier && !Held(keep->text)) {
    // The reader's buffer moves on: keep a copy of the token's text, where
    // a name being read across a cut does not go.
    std::string& copy = held_[spanning_ == 0 ? 1 : 0];
    copy.assign(keep->text, static_cast<size_t>(keep->length));
    keep->text = copy.data();
  }
  int32_t length = 0;
  int32_t lines = 0;
  if (!input_.Next(&pos_, &length, &line_, &lines, &continued_)) {
    pos_ = end_ = nullptr;
    lf_step_ = 0;
    continued_ = false;
    return false;
  }
  end_ = pos_ + length;
  lf_step_ = lines > 0 ? 1 : 0;
  return true;
}

unsigned char CXmlTokenizer::Decode(CXmlToken* keep) {
  try {
    return DecodeHere(keep);
  } catch (const Str&) {
    bad_entity_ = true;
    throw;
  }
}

unsigned char CXmlTokenizer::DecodeHere(CXmlToken* keep) {
  unsigned char decoded = 0;
  if (continued_ && memchr(pos_, ';', static_cast<size_t>(end_ - pos_)) == nullptr) {
    DecodeAcrossCut(keep, &decoded);
  } else {
    pos_ = lf_step_ ? DecodeEntityInLines(pos_, end_, &decoded, &scratch_)
                    : DecodeEntity(pos_, end_, &decoded);
  }
  return decoded;
}

void CXmlTokenizer::DecodeAcrossCut(CXmlToken* keep, unsigned char* decoded) {
  // The ';' is looked for in the rest of the whole line, so the sequence is
  // gathered from the pieces that continue it (its bytes may not stay put).
  scratch_.assign(pos_, static_cast<size_t>(end_ - pos_));
  const size_t own = scratch_.size();  // the bytes in the ampersand's piece
  while (continued_ && NextPiece(keep)) {
    // In a run of lines the line ends at the first LF.
    const char* line_end = end_;
    if (lf_step_ != 0) {
      const void* lf = memchr(pos_, '\n', static_cast<size_t>(end_ - pos_));
      if (lf != nullptr) line_end = static_cast<const char*>(lf) + 1;
    }
    const void* found = memchr(pos_, ';', static_cast<size_t>(line_end - pos_));
    if (found != nullptr) {
      const char* behind = static_cast<const char*>(found) + 1;
      scratch_.append(pos_, static_cast<size_t>(behind - pos_));
      pos_ = behind;
      DecodeEntity(scratch_.data(), scratch_.data() + scratch_.size(), decoded);
      return;
    }
    scratch_.append(pos_, static_cast<size_t>(line_end - pos_));
    pos_ = line_end;
    if (line_end != end_) break;  // the line ended within the run
  }
  // No ';' before the line ends: the message quotes the ampersand's piece.
  Str rest;
  rest.Append(scratch_.data(), static_cast<int32_t>(own));
  throw Str("ampersand sequence needs semicolon: ") + rest;
}

void CXmlTokenizer::ReadNameAcrossCut(CXmlToken* token, CXmlToken* keep) {
  // Into the held copy that `keep` does not use.
  int which =
      keep != nullptr && keep->kind == XmlTokenType::Identifier && keep->text == held_[0].data()
          ? 1
          : 0;
  std::string& name = held_[which];
  name.assign(token->text, static_cast<size_t>(token->length));
  spanning_ = which;
  while (pos_ == end_ && continued_ && NextPiece(keep)) {
    const char* start = pos_;
    while (pos_ < end_ && ClassOf(*pos_) == kName) ++pos_;
    name.append(start, static_cast<size_t>(pos_ - start));
  }
  spanning_ = -1;
  if (name.size() > static_cast<size_t>(INT32_MAX)) throw std::bad_alloc();
  token->text = name.data();
  token->length = static_cast<int32_t>(name.size());
}

void CXmlTokenizer::Produce(CXmlToken* token) {
  if (at_end_) {
    SetEnd(token);
    return;
  }
  CXmlToken* keep = token == &current_ ? nullptr : &current_;
  // A cut adds nothing: the token begins where the line goes on.
  while (pos_ == end_ && continued_) NextPiece(keep);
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
    pos_ = NameEnd(pos_ + 1, end_);
    token->kind = XmlTokenType::Identifier;
    token->text = start;
    token->length = static_cast<int32_t>(pos_ - start);
    if (pos_ == end_ && continued_) ReadNameAcrossCut(token, keep);
  } else if (c == kAmpersand) {
    unsigned char decoded = Decode(keep);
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
        unsigned char decoded = Decode(nullptr);
        if (decoded != 0) out->Push(static_cast<char>(decoded));
        continue;
      }
    } else if (continued_ && NextPiece(nullptr)) {
      continue;  // the text goes on past the cut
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
  const char* name_end = NameEnd(pos_ + 1, end_);
  if (name_end == end_ && continued_) return false;  // the name goes on past the cut
  current_ = {XmlTokenType::Identifier, pos_, static_cast<int32_t>(name_end - pos_), line_};
  pos_ = name_end;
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
  while (!at_end_) {
    const void* amp = pos_ < end_ ? memchr(pos_, '&', static_cast<size_t>(end_ - pos_)) : nullptr;
    if (amp != nullptr) {
      pos_ = static_cast<const char*>(amp);
      DecodeHere(nullptr);
    } else if (!NextPiece(nullptr)) {
      at_end_ = true;
    }
  }
}

void CheckEntities(const XmlInput& input) {
  CXmlTokenizer tokens(input);
  tokens.CheckRemainingEntities();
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
      if (end - p >= 2 && (*p == '\n' || (p[0] == '\r' && p[1] == '\n'))) {
        // Most often, between two tags: a line end (LF, or CR LF as a run
        // keeps it), the next line's indentation and a '<'. That reads as
        // the steps below would: one blank into the text and a line more.
        const char* indent_end = SpacesEnd(p + (*p == '\n' ? 1 : 2), end);
        if (indent_end < end && *indent_end == '<') {
          text->Push(' ');
          line_ += lf_step_;
          p = indent_end;
          break;
        }
      }
      const char* start = p;
      p = SkipPlainContent(p, end);
      if (p != start) text->Append(start, static_cast<size_t>(p - start));
      if (p < end) {
        if (*p == '<') break;
        if (*p == '&') {
          pos_ = p;
          unsigned char decoded = Decode(nullptr);
          p = pos_;
          end = end_;  // a sequence across a cut ends in a later piece
          if (decoded != 0) text->Push(static_cast<char>(decoded));
          continue;
        }
      } else if (continued_ && NextPiece(nullptr)) {
        // The character data goes on past the cut.
        p = pos_;
        end = end_;
        continue;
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
      const char* name_end = NameEnd(after + 1, end);
      if (name_end < end && *name_end == '>') {
        int32_t length = static_cast<int32_t>(name_end - after);
        // Its character data, and whether the element ends right behind
        // it: "<name>text</name>", all on one line, is one call.
        const char* text_start = name_end + 1;
        const char* text_end = SkipPlainContent(text_start, end);
        if (text_end < end && *text_end == '<' && end - text_end >= length + 3 &&
            text_end[1] == '/' && text_end[length + 2] == '>' &&
            SameBytes(text_end + 2, after, length) && builder->TakesLeaf()) {
          builder->AddLeaf(after, length, text_start, static_cast<int32_t>(text_end - text_start));
          p = text_end + length + 3;
          continue;
        }
        builder->StartElement(after, length, true);
        if (text_end != text_start) {
          text->Append(text_start, static_cast<size_t>(text_end - text_start));
        }
        p = text_end;
        continue;
      }
      // A start tag with a few attributes, each a blank, a name, '=' and a
      // quoted value without blank bytes or ampersands (as records begin):
      // the whole tag is checked before the builder hears of it.
      PlainAttribute attributes[kMaxPlainAttributes];
      const char* close = PlainAttributes(name_end, end, attributes);
      if (close != nullptr) {
        builder->StartElement(after, static_cast<int32_t>(name_end - after), true);
        for (const PlainAttribute* a = attributes; a->name != nullptr; ++a) {
          builder->AddAttribute(a->name, a->name_length, a->value, a->value_length);
        }
        p = close + 1;
        continue;
      }
    }
    // Anything else goes the general way, from the '<'.
    pos_ = after;
    current_ = {XmlTokenType::Open, &kAllBytes.of[static_cast<unsigned char>('<')], 1, line_};
    return true;
  }
}
