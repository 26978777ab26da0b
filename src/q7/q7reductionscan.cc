#include "q7/q7reductionscan.h"

#include <cstring>
#include <string>
#include <vector>

#include "text/str.h"
#include "xml/xmlbytes.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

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
bool ElementText(const char* start, const char* end, std::string* text) {
  // Mostly a number or a name: no blank inside, no ampersand.
  const char* first = start;
  const char* last = end;
  while (first < last && IsBlank(*first)) ++first;
  while (last > first && IsBlank(last[-1])) --last;
  const char* plain = first;
  while (plain < last && !IsBlank(*plain) && *plain != '&') ++plain;
  if (plain == last) {
    text->assign(first, last);
    return true;
  }
  text->clear();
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
    if (blank && !text->empty()) text->push_back(' ');
    blank = false;
    text->push_back(byte);
  }
  return true;
}

Str View(const std::string& text) {
  return Str::Borrow(text.c_str(), static_cast<int32_t>(text.size()),
                     static_cast<int32_t>(text.size()) + 1);
}

template <size_t N>
bool Is(const char* name, size_t length, const char (&text)[N]) {
  return length == N - 1 && memcmp(name, text, N - 1) == 0;
}

// The section's elements as they open and close, at their depth (the
// section itself is depth 0, its Points depth 1).
class Scanner {
 public:
  explicit Scanner(Q7ReductionIndex* index) : index_(index) {}

  // An element named by the `length` bytes at `name`: `leaf` when it has no
  // children, its text then made from [text, text_end). False when a text
  // that is needed cannot be read.
  bool Element(const char* name, size_t length, bool leaf, const char* text, const char* text_end) {
    size_t depth = open_.size();
    FieldIndex field = kFields;
    if (depth == 1) {
      point_ = Is(name, length, "Point");
      for (Field& each : fields_) each.seen = false;
      grid_ = false;
      inGrid_ = false;
    } else if (depth == 2 && point_) {
      if (Is(name, length, "ID")) field = kId;
      if (Is(name, length, "Name")) field = kName;
      if (Is(name, length, "Grid") && !grid_) {
        grid_ = true;
        inGrid_ = !leaf;
      }
    } else if (depth == 3 && inGrid_) {
      if (Is(name, length, "North")) field = kNorth;
      if (Is(name, length, "East")) field = kEast;
      if (Is(name, length, "Elevation")) field = kElevation;
    }
    // The first of each field counts.
    if (field != kFields && !fields_[field].seen) {
      fields_[field].seen = true;
      if (!ElementText(text, text_end, &fields_[field].text)) return false;
    }
    if (!leaf) open_.emplace_back(name, length);
    return true;
  }

  // Closes the innermost element; false when it has another name.
  bool Close(const char* name, size_t length) {
    if (open_.empty() || open_.back().size() != length ||
        memcmp(open_.back().data(), name, length) != 0) {
      return false;
    }
    open_.pop_back();
    if (open_.size() == 2) inGrid_ = false;
    if (open_.size() == 1 && point_) {
      bool usable = true;
      for (const Field& each : fields_) usable = usable && each.seen;
      if (usable) {
        index_->AddPoint(View(fields_[kId].text), View(fields_[kName].text),
                         View(fields_[kNorth].text), View(fields_[kEast].text),
                         View(fields_[kElevation].text));
      }
      point_ = false;
    }
    return true;
  }

  bool Done() const { return started_ && open_.empty(); }
  void Start() { started_ = true; }

 private:
  enum FieldIndex { kId, kName, kNorth, kEast, kElevation, kFields };
  struct Field {
    std::string text;
    bool seen = false;
  };

  Q7ReductionIndex* index_;
  std::vector<std::string> open_;  // names of the open elements
  Field fields_[kFields];
  bool point_ = false;   // the open depth-1 element is a Point
  bool grid_ = false;    // its first Grid has begun
  bool inGrid_ = false;  // that Grid is open
  bool started_ = false;
};

}  // namespace

bool Q7ScanReductions(PieceReader& reader, Q7ReductionIndex* index) {
  Scanner scanner(index);
  while (!scanner.Done()) {
    // Whole lines, several at a time where the reader can: a line end is
    // a blank as the end of a piece is. A single piece must be a whole line
    // (the pieces of a cut line are read in another way).
    if (!reader.NextRun()) return false;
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
      const char* next = static_cast<const char*>(memchr(content, '<', end - content));
      if (next == nullptr) next = end;
      // Its end tag straight after the text: an element without children.
      if (end - next >= static_cast<ptrdiff_t>(length + 3) && next[1] == '/' &&
          memcmp(next + 2, name, length) == 0 && next[2 + length] == '>') {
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
  return true;
}
