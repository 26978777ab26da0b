#include "xml/xmlbuilder.h"

#include <cstring>
#include <limits>
#include <new>

#include "xml/xmlbytes.h"

namespace {

const char kEmpty[] = "";

// A fresh Str's capacity, and the longest text a Str can hold.
constexpr int32_t kEmptyCapacity = XmlTreeBuilder::kFreshCapacity;
constexpr int64_t kMaxCapacity = std::numeric_limits<int32_t>::max();

// The capacity of an empty Str after being assigned a text of `length`
// bytes: it grows by four until it holds the text.
int32_t AssignedCapacity(int32_t length) {
  if (length < kEmptyCapacity) return kEmptyCapacity;
  int64_t size = kEmptyCapacity;
  while (size <= length) size *= 4;
  if (size + 1 > kMaxCapacity) size = kMaxCapacity - 1;
  return static_cast<int32_t>(size + 1);
}

// Narrows [*start, *end) past the blank bytes (32) at both ends. An
// element's own text between its children is mostly one blank for each line
// end: those go eight at a time.
void TrimBlanks(const char** start, const char** end) {
  constexpr uint64_t kEightBlanks = 0x2020202020202020ull;
  while (*end - *start >= 8) {
    uint64_t word;
    memcpy(&word, *start, 8);
    if (word != kEightBlanks) break;
    *start += 8;
  }
  while (*start < *end && **start == ' ') ++*start;
  while (*end > *start && (*end)[-1] == ' ') --*end;
}

int32_t CheckedLength(size_t length) {
  if (length >= static_cast<size_t>(kMaxCapacity - kEmptyCapacity)) throw std::bad_alloc();
  return static_cast<int32_t>(length);
}

// The first and last (up to) eight bytes of a name, which with its length
// tell names of up to 16 bytes apart exactly.
struct NameEnds {
  uint64_t head;
  uint64_t tail;
};

inline NameEnds Ends(const char* bytes, int32_t length) {
  NameEnds ends{0, 0};
  if (length >= 8) {
    memcpy(&ends.head, bytes, 8);
    memcpy(&ends.tail, bytes + length - 8, 8);
  } else if (length >= 4) {
    uint32_t head, tail;
    memcpy(&head, bytes, 4);
    memcpy(&tail, bytes + length - 4, 4);
    ends.head = head;
    ends.tail = tail;
  } else {
    for (int32_t i = 0; i < length; ++i) {
      ends.head = ends.head << 8 | static_cast<unsigned char>(bytes[i]);
    }
  }
  return ends;
}

inline uint32_t HashName(const NameEnds& ends, int32_t length) {
  uint64_t hash = (ends.head ^ static_cast<uint64_t>(length)) * 0x9E3779B97F4A7C15ull;
  hash = (hash ^ ends.tail) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<uint32_t>(hash >> 32);
}

}  // namespace

XmlTreeBuilder::XmlTreeBuilder(XmlElementSink* sink)
    : arena_(new XmlArena), tree_(arena_.get()), memory_(tree_), sink_(sink) {}

// A streamed child's nodes need no destructor run: their Strs borrow their
// bytes, and the sink changes none of them (XmlElementSink). Their memory
// goes with the arena; their names are the tree's, which goes here unless
// it was taken.
XmlTreeBuilder::~XmlTreeBuilder() {
  if (sink_ != nullptr && (arena_ != nullptr || root_ != nullptr)) sink_->Abandon();
}

void XmlTreeBuilder::StartRecord() {
  if (XmlArena* arena = sink_->ChildArena()) {
    memory_ = arena;
    return;
  }
  // The arena in turn holds the record before the previous one, which
  // nothing refers to any more.
  record_ ^= 1;
  std::unique_ptr<XmlArena>& records = records_[record_];
  if (records == nullptr) {
    records.reset(new XmlArena);
  } else {
    records->Reset();
  }
  memory_ = records.get();
}

CXmlNode* XmlTreeBuilder::OpenRoot() {
  const OpenElement& root = open_.front();
  if (open_root_ == nullptr) {
    // Apart from the front objects: it is no node of the tree.
    void* memory = tree_->AllocateApart(sizeof(CXmlNode));
    open_root_ = new (memory) CXmlNode(root.name, XmlText{kEmpty, 0, kEmptyCapacity}, tree_);
  }
  open_root_->firstAttribute = root.attributes;
  open_root_->firstChild = root.stream_children ? nullptr : root.first_child;
  open_root_->lastChild = root.stream_children ? nullptr : root.last_child;
  return open_root_;
}

const char* XmlTreeBuilder::Intern(const char* bytes, int32_t length) {
  if (length == 0) return kEmpty;
  if ((name_count_ + 1) * 2 > names_.size()) GrowNames();
  NameEnds ends = Ends(bytes, length);
  uint32_t hash = HashName(ends, length);
  size_t mask = names_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    Name& entry = names_[slot];
    if (entry.bytes == nullptr) {
      entry =
          Name{tree_->Copy(bytes, static_cast<size_t>(length)), length, hash, ends.head, ends.tail};
      ++name_count_;
      return entry.bytes;
    }
    if (entry.hash == hash && entry.length == length && entry.head == ends.head &&
        entry.tail == ends.tail &&
        (length <= 16 || memcmp(entry.bytes, bytes, static_cast<size_t>(length)) == 0)) {
      return entry.bytes;
    }
  }
}

void XmlTreeBuilder::GrowNames() {
  std::vector<Name> grown(names_.empty() ? 64 : names_.size() * 2, Name{nullptr, 0, 0, 0, 0});
  size_t mask = grown.size() - 1;
  for (const Name& entry : names_) {
    if (entry.bytes == nullptr) continue;
    size_t slot = entry.hash & mask;
    while (grown[slot].bytes != nullptr) slot = (slot + 1) & mask;
    grown[slot] = entry;
  }
  names_.swap(grown);
}

// Whether the name of `node` (a node of this tree) is these bytes.
inline bool HasName(const CXmlNode* node, const char* bytes, int32_t length) {
  return node->name.GetLength() == length && SameBytes(node->name.GetChars(), bytes, length);
}

inline const CXmlNode* XmlTreeBuilder::FindModel(OpenElement& parent, const char* name,
                                                 int32_t length) {
  // Records repeat their layout: the new element is likely named as the
  // child at its place in the parent's model, or else as its previous
  // sibling. Such a node, when named alike, is the new element's model and
  // its name's stored bytes are the ones to use.
  const CXmlNode* model = parent.next_in_model;
  if (model != nullptr && HasName(model, name, length)) {
    parent.next_in_model = model->nextSibling;
    return model;
  }
  parent.next_in_model = nullptr;
  model = parent.last_child;
  if (model != nullptr && HasName(model, name, length)) return model;
  return nullptr;
}

void XmlTreeBuilder::StartElement(const char* name, int32_t length, bool identifier) {
  const char* start = name;
  const char* end = name + length;
  if (!identifier) TrimBlanks(&start, &end);  // an identifier has no blank bytes
  int32_t trimmed = static_cast<int32_t>(end - start);

  const CXmlNode* model = nullptr;
  bool record = false;
  if (!open_.empty()) {
    OpenElement& parent = open_.back();
    record = parent.stream_children;
    model = FindModel(parent, start, trimmed);
  }
  const char* stored = model != nullptr ? model->name.GetChars() : Intern(start, trimmed);
  if (record) StartRecord();
  open_.emplace_back(stored, trimmed, length + 1, model, text_.size(), identifier);
  if (sink_ != nullptr && open_.size() <= 2) {
    int depth = static_cast<int>(open_.size()) - 1;
    open_.back().stream_children = sink_->StreamChildren(depth, stored, trimmed, *this);
  }
}

void XmlTreeBuilder::AddOtherLeaf(const char* name, int32_t length, const char* text,
                                  int32_t text_length) {
  OpenElement& parent = open_.back();
  const CXmlNode* model = FindModel(parent, name, length);
  const char* stored = model != nullptr ? model->name.GetChars() : Intern(name, length);
  CheckedLength(static_cast<size_t>(text_length));
  XmlText node_text{kEmpty, text_length, AssignedCapacity(text_length)};
  if (text_length > 0) node_text.bytes = StoreText(model, text, text_length);
  CXmlNode* node = new (memory_->Allocate(sizeof(CXmlNode)))
      CXmlNode(XmlText{stored, length, length + 1}, node_text, memory_);
  parent.Append(node);
}

void XmlTreeBuilder::AddAttribute(const char* name, int32_t name_length, const char* value,
                                  int32_t value_length) {
  const char* name_start = name;
  const char* name_end = name + name_length;
  TrimBlanks(&name_start, &name_end);
  int32_t trimmed_name = static_cast<int32_t>(name_end - name_start);
  const char* value_start = value;
  const char* value_end = value + value_length;
  TrimBlanks(&value_start, &value_end);
  int32_t trimmed_value = CheckedLength(static_cast<size_t>(value_end - value_start));

  XmlText attr_name{Intern(name_start, trimmed_name), trimmed_name, name_length + 1};
  XmlText attr_value{kEmpty, trimmed_value, trimmed_value + 1};
  if (trimmed_value > 0)
    attr_value.bytes = memory_->Copy(value_start, static_cast<size_t>(trimmed_value));
  void* memory = memory_->AllocateApart(sizeof(CXmlAttr));
  OpenElement& element = open_.back();
  element.attributes = new (memory) CXmlAttr(attr_name, attr_value, element.attributes);
}

void XmlTreeBuilder::EndElement() {
  OpenElement& element = open_.back();
  CheckedLength(text_.size() - element.text_start);
  const char* start = text_.data() + element.text_start;
  const char* end = text_.data() + text_.size();
  TrimBlanks(&start, &end);
  int32_t length = static_cast<int32_t>(end - start);
  XmlText text{kEmpty, length, AssignedCapacity(length)};

  CXmlNode* node;
  if (open_.size() == 1) {
    // The root is made with new, for its owner to delete, and takes the
    // arena with it.
    if (length > 0) text.bytes = tree_->Copy(start, static_cast<size_t>(length));
    root_.reset(new CXmlNode(element.name, text, tree_));
    root_->OwnArena();
    arena_.release();
    node = root_.get();
  } else {
    // Nodes are the arena's front objects: each is made as soon as its
    // room is taken, so the front regions hold nothing else.
    if (length > 0) text.bytes = StoreText(element.model, start, length);
    node = new (memory_->Allocate(sizeof(CXmlNode))) CXmlNode(element.name, text, memory_);
  }
  // A streamed element's children are gone: it ends up without any.
  if (!element.stream_children) {
    node->firstChild = element.first_child;
    node->lastChild = element.last_child;
  }
  node->firstAttribute = element.attributes;
  text_.Truncate(element.text_start);
  open_.pop_back();
  if (open_.empty()) return;
  OpenElement& parent = open_.back();
  if (parent.stream_children) {
    // Not linked: it stays the model of the next child until that ends.
    parent.last_child = node;
    memory_ = tree_;
    sink_->Child(node);
    return;
  }
  parent.Append(node);
}
