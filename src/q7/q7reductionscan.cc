#include "q7/q7reductionscan.h"

#include <cstring>
#include <string>
#include <vector>

#include "q7/q7label.h"
#include "talvex/fields.h"
#include "text/numbers.h"
#include "text/str.h"
#include "xml/xmlbytes.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Bytes that end a plain stretch of text: the blanks and '&'.
struct PlainStops {
  bool stops[256];
  constexpr PlainStops() : stops() {
    for (int c = 0; c < 256; ++c) {
      stops[c] = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '&';
    }
  }
  bool operator()(char c) const { return stops[static_cast<unsigned char>(c)]; }
};
constexpr PlainStops kPlainStop;

// The five named ampersand sequences and the bytes they stand for.
struct Entity {
  const char* text;
  size_t length;
  char byte;
};
constexpr Entity kEntities[] = {
    {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&apos;", 6, '\''}, {"&quot;", 6, '"'}};

// The text of [start, end) as the parser makes an element's text: blank
// runs as one blank, outer blanks removed, named sequences decoded. False
// for any other ampersand sequence (a character reference may stand for a
// blank, which the parser does not merge with others).
//
// Mostly the text is a number or a name with no blank inside and no
// ampersand: then it is left where it is, [*first, *last) narrowed to it,
// and `*decoded` is false. Such a text is always followed by a blank or
// by the '<' of a tag, which no reader of a number or ID takes as part of
// one, so it can be read in place as if it ended there. Otherwise it is
// decoded into `scratch` and [*first, *last) is that copy (NUL-terminated).
bool ElementText(const char* start, const char* end, std::string* scratch, const char** first,
                 const char** last, bool* decoded) {
  const char* from = start;
  const char* to = end;
  while (from < to && IsBlank(*from)) ++from;
  while (to > from && IsBlank(to[-1])) --to;
  const char* plain = from;
  while (plain < to && !kPlainStop(*plain)) ++plain;
  if (plain == to) {
    *first = from;
    *last = to;
    *decoded = false;
    return true;
  }
  std::string& text = *scratch;
  text.clear();
  bool blank = false;
  for (const char* at = start; at < end; ++at) {
    char byte = *at;
    if (IsBlank(byte)) {
      blank = true;
      continue;
    }
    if (byte == '&') {
      const Entity* found = nullptr;
      for (const Entity& entity : kEntities) {
        if (static_cast<size_t>(end - at) >= entity.length &&
            memcmp(at, entity.text, entity.length) == 0) {
          found = &entity;
        }
      }
      if (found == nullptr) return false;
      byte = found->byte;
      at += found->length - 1;
    }
    if (blank && !text.empty()) text.push_back(' ');
    blank = false;
    text.push_back(byte);
  }
  *first = text.c_str();
  *last = text.c_str() + text.size();
  *decoded = true;
  return true;
}

// The first '<' in [p, end), or end. Texts are mostly short: the first
// sixteen bytes are looked at in one step where there are sixteen.
const char* OpenAfter(const char* p, const char* end) {
#if defined(__SSE2__) && defined(__GNUC__)
  if (end - p >= 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned opens =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('<'))));
    if (opens != 0) return p + __builtin_ctz(opens);
    p += 16;
  }
#endif
  const void* open = memchr(p, '<', static_cast<size_t>(end - p));
  return open != nullptr ? static_cast<const char*>(open) : end;
}

template <size_t N>
bool Is(const char* name, size_t length, const char (&text)[N]) {
  return length == N - 1 && SameBytes(name, text, static_cast<int32_t>(N - 1));
}

// The section's elements as they open and close, at their depth (the
// section itself is depth 0, its Points depth 1). The fields of a Point are
// read into their values as they are met, so no text is kept.
class Scanner {
 public:
  explicit Scanner(Q7ReductionIndex* index) : index_(index) {}

  // An element named by the `length` bytes at `name`: `leaf` when it has no
  // children, its text then made from [text, text_end). False when a text
  // that is needed cannot be read.
  bool Element(const char* name, size_t length, bool leaf, const char* text, const char* text_end) {
    FieldIndex field = kFields;
    if (depth_ == 1) {
      point_ = Is(name, length, "Point");
      seen_ = 0;
      emptyPosition_ = false;
      grid_ = false;
      inGrid_ = false;
    } else if (depth_ == 2 && point_) {
      if (Is(name, length, "ID")) field = kId;
      if (Is(name, length, "Name")) field = kName;
      if (Is(name, length, "Grid") && !grid_) {
        grid_ = true;
        inGrid_ = !leaf;
      }
    } else if (depth_ == 3 && inGrid_) {
      if (Is(name, length, "North")) field = kNorth;
      if (Is(name, length, "East")) field = kEast;
      if (Is(name, length, "Elevation")) field = kElevation;
    }
    // The first of each field counts.
    if (field != kFields && (seen_ & (1u << field)) == 0) {
      seen_ |= 1u << field;
      if (!Read(field, text, text_end)) return false;
    }
    if (!leaf) {
      // Names too long to keep make it give up; the parser reads them.
      if (length > kMaxName) return false;
      if (depth_ == open_.size()) open_.emplace_back();
      open_[depth_].length = length;
      memcpy(open_[depth_].bytes, name, length);
      ++depth_;
    }
    return true;
  }

  // Closes the innermost element; false when it has another name.
  bool Close(const char* name, size_t length) {
    if (depth_ == 0 || open_[depth_ - 1].length != length ||
        !SameBytes(open_[depth_ - 1].bytes, name, static_cast<int32_t>(length))) {
      return false;
    }
    --depth_;
    if (depth_ == 2) inGrid_ = false;
    if (depth_ == 1 && point_) {
      // An empty North or East is no position.
      if (seen_ == (1u << kFields) - 1 && !emptyPosition_) index_->AddPoint(id_, point_value_);
      point_ = false;
    }
    return true;
  }

  bool Done() const { return started_ && depth_ == 0; }
  void Start() { started_ = true; }

  // Whether the open section is named `kSection` with none of its children
  // open: all the state a scan keeps there (a child's fields are reset when
  // the next child begins), so a scan may stop and another go on from there.
  bool BetweenChildren() const {
    return started_ && depth_ == 1 && Is(open_[0].bytes, open_[0].length, kSection);
  }
  // Goes on from between two children of a section named `kSection`.
  void EnterSection() {
    if (open_.empty()) open_.emplace_back();
    open_[0].length = sizeof kSection - 1;
    memcpy(open_[0].bytes, kSection, sizeof kSection - 1);
    depth_ = 1;
    started_ = true;
  }

 private:
  enum FieldIndex { kId, kName, kNorth, kEast, kElevation, kFields };

  // Reads the first `field` of the open Point from its raw text.
  bool Read(FieldIndex field, const char* text, const char* text_end) {
    const char* first;
    const char* last;
    bool decoded;
    if (!ElementText(text, text_end, &scratch_, &first, &last, &decoded)) return false;
    // An empty text in place would be followed by its end tag's bytes.
    if (first == last) first = last = "";
    int32_t length = static_cast<int32_t>(last - first);
    Str view = Str::Borrow(first, length, length + 1);
    switch (field) {
      case kId:
        id_ = talvex::ReadHexId(view, talvex::kPointIdLimit);
        break;
      case kName:
        Q7WriteNamePart(view, point_value_.namePart);
        break;
      case kNorth:
      case kEast:
        if (length == 0) emptyPosition_ = true;
        (field == kNorth ? point_value_.north : point_value_.east) = ReadDouble(first);
        break;
      case kElevation:
        // An empty Elevation reads as 0.
        point_value_.elevation = ReadDouble(first);
        break;
      case kFields:
        break;
    }
    return true;
  }

  // The name of the section a scan in parts reads.
  static constexpr char kSection[] = "Reductions";

  Q7ReductionIndex* index_;
  // The name of an open element.
  static constexpr size_t kMaxName = 48;
  struct OpenName {
    char bytes[kMaxName];
    size_t length;
  };

  std::vector<OpenName> open_;  // the open elements: the first depth_
  size_t depth_ = 0;
  std::string scratch_;  // a text that had to be decoded
  unsigned seen_ = 0;    // the fields of the open Point met so far, one bit each
  uint32_t id_ = 0;
  Q7ReductionIndex::Point point_value_{};
  bool emptyPosition_ = false;  // its North or East is empty
  bool point_ = false;          // the open depth-1 element is a Point
  bool grid_ = false;           // its first Grid has begun
  bool inGrid_ = false;         // that Grid is open
  bool started_ = false;
};

}  // namespace

bool Q7ScanReductions(PieceReader& reader, Q7ReductionIndex* index, Q7ScanPart part) {
  Scanner scanner(index);
  if (part == Q7ScanPart::kRest) scanner.EnterSection();
  while (!scanner.Done()) {
    // Whole lines, several at a time where the reader can: a line end is
    // a blank as the end of a piece is. A single piece must be a whole line
    // (the pieces of a cut line are read in another way).
    if (!reader.NextRun()) {
      return part == Q7ScanPart::kFirst && !reader.Failed() && scanner.BetweenChildren();
    }
    const char* at = reader.Data();
    const char* end = at + reader.Length();
    if (reader.Runs() == 0 && (end == at || end[-1] != '\n')) return false;
    for (at = BlankEnd(at, end); at < end && !scanner.Done(); at = BlankEnd(at, end)) {
      if (*at != '<' || end - at < 3) return false;
      if (at[1] == '/') {
        const char* name_end = NameEnd(at + 2, end);
        if (name_end == at + 2 || name_end == end || *name_end != '>') return false;
        if (!scanner.Close(at + 2, static_cast<size_t>(name_end - (at + 2)))) return false;
        at = name_end + 1;
        continue;
      }
      const char* name = at + 1;
      const char* name_end = NameEnd(name, end);
      if (name_end == name || name_end == end) return false;
      size_t length = static_cast<size_t>(name_end - name);
      scanner.Start();
      if (*name_end == '/') {
        if (name_end + 1 == end || name_end[1] != '>') return false;
        if (!scanner.Element(name, length, true, name_end, name_end)) return false;
        at = name_end + 2;
        continue;
      }
      if (*name_end != '>') return false;
      const char* content = name_end + 1;
      const char* next = OpenAfter(content, end);
      // Its end tag straight after the text: an element without children.
      if (end - next >= static_cast<ptrdiff_t>(length + 3) && next[1] == '/' &&
          SameBytes(next + 2, name, static_cast<int32_t>(length)) && next[2 + length] == '>') {
        if (!scanner.Element(name, length, true, content, next)) return false;
        at = next + 3 + length;
        continue;
      }
      // Else children follow: no text of its own may stand beside them.
      if (BlankEnd(content, next) != next) return false;
      if (!scanner.Element(name, length, false, content, content)) return false;
      at = next;
    }
  }
  // A first part must end where the rest begins, not with the section.
  return part != Q7ScanPart::kFirst;
}
