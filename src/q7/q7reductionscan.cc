#include "q7/q7reductionscan.h"

#include <cstring>
#include <string>
#include <vector>

#include "text/str.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsNameByte(char c) {
  unsigned char byte = static_cast<unsigned char>(c);
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_';
}

const char* SkipBlanks(const char* at, const char* end) {
  while (at < end && IsBlank(*at)) ++at;
  return at;
}

const char* NameEnd(const char* at, const char* end) {
  while (at < end && IsNameByte(*at)) ++at;
  return at;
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

// The section's elements as they open and close, at their depth (the
// section itself is depth 0, its Points depth 1).
class Scanner {
 public:
  explicit Scanner(Q7ReductionIndex* index) : index_(index) {}

  // An element: `leaf` when it has no children (its text then `text`).
  void Element(const std::string& name, bool leaf, const std::string& text) {
    size_t depth = open_.size();
    if (depth == 1) {
      point_ = name == "Point";
      for (Field& field : fields_) field.seen = false;
      grid_ = false;
      inGrid_ = false;
    } else if (depth == 2 && point_) {
      if (name == "ID") Take(kId, text);
      if (name == "Name") Take(kName, text);
      if (name == "Grid" && !grid_) {
        grid_ = true;
        inGrid_ = !leaf;
      }
    } else if (depth == 3 && inGrid_) {
      if (name == "North") Take(kNorth, text);
      if (name == "East") Take(kEast, text);
      if (name == "Elevation") Take(kElevation, text);
    }
    if (!leaf) open_.push_back(name);
  }

  // Closes the innermost element; false when `name` is not its name.
  bool Close(const std::string& name) {
    if (open_.empty() || open_.back() != name) return false;
    open_.pop_back();
    if (open_.size() == 2) inGrid_ = false;
    if (open_.size() == 1 && point_) {
      bool usable = true;
      for (const Field& field : fields_) usable = usable && field.seen;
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

  // Keeps the first of each field.
  void Take(FieldIndex index, const std::string& text) {
    if (fields_[index].seen) return;
    fields_[index].seen = true;
    fields_[index].text = text;
  }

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
  std::string name;
  std::string text;
  while (!scanner.Done()) {
    if (!reader.Next()) return false;
    const char* at = reader.Data();
    const char* end = at + reader.Length();
    // A cut line's pieces are read in another way.
    if (end == at || end[-1] != '\n') return false;
    for (at = SkipBlanks(at, end); at < end && !scanner.Done(); at = SkipBlanks(at, end)) {
      if (*at != '<' || end - at < 3) return false;
      if (at[1] == '/') {
        const char* name_end = NameEnd(at + 2, end);
        if (name_end == at + 2 || name_end == end || *name_end != '>') return false;
        name.assign(at + 2, name_end);
        if (!scanner.Close(name)) return false;
        at = name_end + 1;
        continue;
      }
      const char* name_end = NameEnd(at + 1, end);
      if (name_end == at + 1 || name_end == end) return false;
      name.assign(at + 1, name_end);
      scanner.Start();
      if (*name_end == '/') {
        if (name_end + 1 == end || name_end[1] != '>') return false;
        scanner.Element(name, true, std::string());
        at = name_end + 2;
        continue;
      }
      if (*name_end != '>') return false;
      const char* content = name_end + 1;
      const char* next = static_cast<const char*>(memchr(content, '<', end - content));
      if (next == nullptr) next = end;
      if (!ElementText(content, next, &text)) return false;
      // Its end tag straight after the text: an element without children.
      size_t length = name.size();
      if (end - next >= static_cast<ptrdiff_t>(length + 3) && next[1] == '/' &&
          memcmp(next + 2, name.data(), length) == 0 && next[2 + length] == '>') {
        scanner.Element(name, true, text);
        at = next + 3 + length;
        continue;
      }
      // Else children follow: no text of its own may stand beside them.
      if (!text.empty()) return false;
      scanner.Element(name, false, text);
      at = next;
    }
  }
  return true;
}
