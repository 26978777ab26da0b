// XmlTreeBuilder: builds the tree of one parsed document in an XmlArena.
//
// The parser reports elements as it reads them: StartElement with the name
// token, AddAttribute for each attribute of the start tag, character data
// appended to Text(), EndElement at the end tag (or at once for "<a/>").
// Each node is made when its element ends, with its children, attributes
// and trimmed text, so nothing in the arena is ever changed or freed on its
// own. Element and attribute names are stored once however often they
// occur. Names and texts report the capacities a node built from Strs would
// have: a name, a copy of its token; a text, the empty Str assigned the
// trimmed character data; a value, a copy of the trimmed value.
//
// Finding a name's stored copy is cheap for records that repeat a layout: a
// new element is first compared with the child at its place in a model (an
// earlier element of the same name, usually the parent's previous sibling
// of its name) and with its own previous sibling; only names that match
// neither are looked up in the table. A text equal to its model's is not
// stored again: values repeat from record to record.
//
// With an XmlElementSink, the children of the elements it chooses are built
// one at a time in two small arenas of their own, taken in turn (so that the
// previous one, the model of the next, is still there), handed to the sink
// as each ends and released before the one after next; or in the arenas the
// sink gives (XmlElementSink::ChildArena), which keep them for as long as
// the sink wants. Their texts are copied, never shared with a model.
//
// The builder owns everything until TakeRoot hands the finished tree (root
// and arena) to the caller; an error at any point leaves the builder's
// destructor to release the partial tree. Open elements are kept on a
// stack of our own, so nesting depth costs heap, not machine stack.
#ifndef TALVEX_XML_XMLBUILDER_H_
#define TALVEX_XML_XMLBUILDER_H_

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "xml/xml.h"
#include "xml/xmlarena.h"
#include "xml/xmlbytes.h"
#include "xml/xmlsink.h"
#include "xml/xmltextbuffer.h"

class XmlTreeBuilder {
 public:
  // `sink` (not owned; may be null) is asked about the top two levels.
  explicit XmlTreeBuilder(XmlElementSink* sink = nullptr);
  XmlTreeBuilder(const XmlTreeBuilder&) = delete;
  XmlTreeBuilder& operator=(const XmlTreeBuilder&) = delete;
  ~XmlTreeBuilder();

  // Opens an element named by the token text `name` (blank bytes are
  // trimmed off its ends), inside the innermost open element. `identifier`
  // records whether the token was an identifier (which has no blank bytes),
  // for the parser.
  void StartElement(const char* name, int32_t length, bool identifier);
  // Adds an attribute to the innermost open element: `name` is the name
  // token, `value` the value read between its quotes (blank bytes at its
  // ends are trimmed off).
  void AddAttribute(const char* name, int32_t name_length, const char* value, int32_t value_length);
  // The innermost open element's character data is what was appended to
  // this buffer since it was opened, children's texts excluded.
  XmlTextBuffer* Text() { return &text_; }
  // Closes the innermost open element.
  void EndElement();

  // Whether AddLeaf may stand for the steps below: no sink is asked about
  // an element opened now and the innermost open element keeps its
  // children.
  bool TakesLeaf() const {
    return (sink_ == nullptr || open_.size() >= 2) && !open_.back().stream_children;
  }
  // With TakesLeaf: what StartElement(name, length, true), appending the
  // `text_length` bytes at `text` to Text() and EndElement do, for a name
  // that is an identifier and a text without blank bytes ("<a>text</a>").
  void AddLeaf(const char* name, int32_t length, const char* text, int32_t text_length) {
    // Most often the element is named as the child at its place in the
    // parent's model and has a short text: that case is made here.
    OpenElement& parent = open_.back();
    const CXmlNode* model = parent.next_in_model;
    if (model == nullptr || text_length == 0 || text_length >= kFreshCapacity ||
        model->name.GetLength() != length || !SameBytes(model->name.GetChars(), name, length)) {
      AddOtherLeaf(name, length, text, text_length);
      return;
    }
    parent.next_in_model = model->nextSibling;
    XmlText node_name{model->name.GetChars(), length, length + 1};
    XmlText node_text{StoreText(model, text, text_length), text_length, kFreshCapacity};
    CXmlNode* node =
        new (memory_->Allocate(sizeof(CXmlNode))) CXmlNode(node_name, node_text, memory_);
    parent.Append(node);
  }

  // A fresh Str's capacity, which a text shorter than it keeps when
  // assigned.
  static constexpr int32_t kFreshCapacity = 31;

  bool HasOpenElement() const { return !open_.empty(); }
  // The innermost open element's name, NUL-terminated, and whether it was
  // read from an identifier.
  const XmlText& OpenName() const { return open_.back().name; }
  bool OpenNameIsIdentifier() const { return open_.back().identifier; }

  // The root, once the first element has ended; the caller then owns the
  // tree. Null before.
  CXmlNode* TakeRoot() { return root_.release(); }

  // While the root is open: a node that shows it as read so far (its name,
  // its attributes and the children that have ended), for a sink to look
  // at. It stays the builder's and is up to date until the next element
  // ends.
  CXmlNode* OpenRoot();

 private:
  struct OpenElement {
    OpenElement(const char* name_bytes, int32_t name_length, int32_t name_capacity,
                const CXmlNode* like, size_t text_at, bool name_identifier)
        : name{name_bytes, name_length, name_capacity},
          model(like),
          next_in_model(like != nullptr ? like->firstChild : nullptr),
          text_start(text_at),
          identifier(name_identifier) {}

    // Links `node` in as the last child.
    void Append(CXmlNode* node) {
      if (last_child == nullptr) {
        first_child = node;
      } else {
        last_child->nextSibling = node;
      }
      last_child = node;
    }

    XmlText name;
    CXmlAttr* attributes = nullptr;  // latest first
    CXmlNode* first_child = nullptr;
    CXmlNode* last_child = nullptr;
    const CXmlNode* model;  // see StartElement
    const CXmlNode* next_in_model;
    size_t text_start;  // where its character data begins in text_
    bool identifier;
    bool stream_children = false;  // its children go to the sink
  };
  struct Name {
    const char* bytes;
    int32_t length;
    uint32_t hash;
    uint64_t head;  // the first and last (up to) eight bytes
    uint64_t tail;
  };

  // The stored copy of these name bytes, made on first sight.
  const char* Intern(const char* bytes, int32_t length);
  // The model of a new child of `parent` named by these (trimmed) bytes, or
  // null; moves the parent's place in its own model on (see StartElement).
  static const CXmlNode* FindModel(OpenElement& parent, const char* name, int32_t length);
  // The bytes a node's text of `length` (> 0) bytes at `start` is to
  // borrow: its model's when they are equal, else a copy in the arena nodes
  // go to now. A streamed child's model is gone before long: its texts are
  // its own.
  const char* StoreText(const CXmlNode* model, const char* start, int32_t length) {
    if (model != nullptr && memory_ == tree_ && model->text.GetLength() == length &&
        SameBytes(model->text.GetChars(), start, length)) {
      return model->text.GetChars();
    }
    return memory_->Copy(start, static_cast<size_t>(length));
  }
  // AddLeaf in every other case.
  void AddOtherLeaf(const char* name, int32_t length, const char* text, int32_t text_length);
  void GrowNames();

  // Starts building a child of a streamed element in the next record arena.
  void StartRecord();

  std::unique_ptr<XmlArena> arena_;
  std::unique_ptr<CXmlNode> root_;  // owns arena_'s memory once made
  XmlArena* tree_;                  // the tree's arena, whoever owns it
  XmlArena* memory_;                // where nodes are made now: tree_ or a record arena
  XmlElementSink* sink_;
  std::unique_ptr<XmlArena> records_[2];  // for streamed children, in turn
  int record_ = 0;                        // the one in use
  CXmlNode* open_root_ = nullptr;         // OpenRoot's node
  std::vector<OpenElement> open_;
  XmlTextBuffer text_;
  std::vector<Name> names_;  // open addressing; a null entry is free
  size_t name_count_ = 0;
};

#endif  // TALVEX_XML_XMLBUILDER_H_
