#include "xml/xmlbuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "xml/xmlarena.h"

namespace {

void Start(XmlTreeBuilder& builder, const std::string& name) {
  builder.StartElement(name.data(), static_cast<int32_t>(name.size()), name != " ");
}

void Add(XmlTreeBuilder& builder, const std::string& text) {
  builder.Text()->Append(text.data(), text.size());
}

void Attribute(XmlTreeBuilder& builder, const std::string& name, const std::string& value) {
  builder.AddAttribute(name.data(), static_cast<int32_t>(name.size()), value.data(),
                       static_cast<int32_t>(value.size()));
}

// <r a="1" b="  two  "> x <p>12.5</p> y <p/><q>long text...</q></r>, built
// as the parser reports it.
std::unique_ptr<CXmlNode> BuildSample(const std::string& long_text) {
  XmlTreeBuilder builder;
  Start(builder, "r");
  Attribute(builder, "a", "1");
  Attribute(builder, "b", "  two  ");
  Add(builder, " x ");
  Start(builder, "p");
  Add(builder, "12.5");
  builder.EndElement();
  Add(builder, " y ");
  Start(builder, "p");
  builder.EndElement();
  Start(builder, "q");
  Add(builder, long_text);
  EXPECT_STREQ(builder.OpenName().bytes, "q");
  builder.EndElement();
  EXPECT_EQ(builder.TakeRoot(), nullptr);  // not finished yet
  EXPECT_TRUE(builder.HasOpenElement());
  builder.EndElement();
  EXPECT_FALSE(builder.HasOpenElement());
  return std::unique_ptr<CXmlNode>(builder.TakeRoot());
}

TEST(XmlTreeBuilderTest, BuildsTheTreeTheParserDescribes) {
  std::unique_ptr<CXmlNode> root = BuildSample(" " + std::string(40, 'L') + "  ");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->name == "r");
  EXPECT_TRUE(root->text == "x  y");  // own text only, outer blanks trimmed
  EXPECT_EQ(root->nextSibling, nullptr);

  // Attributes latest first, values trimmed.
  CXmlAttr* b = root->firstAttribute;
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->name == "b");
  EXPECT_TRUE(b->value == "two");
  ASSERT_NE(b->next, nullptr);
  EXPECT_TRUE(b->next->value == "1");
  EXPECT_EQ(b->next->next, nullptr);
  EXPECT_EQ(root->FindAttribute("a"), b->next);

  // Children in document order; names are stored once.
  CXmlNode* p1 = root->firstChild;
  ASSERT_NE(p1, nullptr);
  CXmlNode* p2 = p1->nextSibling;
  ASSERT_NE(p2, nullptr);
  CXmlNode* q = p2->nextSibling;
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->nextSibling, nullptr);
  EXPECT_EQ(root->lastChild, q);
  EXPECT_TRUE(p1->text == "12.5");
  EXPECT_TRUE(p2->text == "");
  EXPECT_EQ(p1->name.GetChars(), p2->name.GetChars());
  EXPECT_EQ(root->FindChild("p"), p1);
  EXPECT_EQ(q->text.GetLength(), 40);

  // Capacities: a name is a copy of its token; a text is the empty Str
  // assigned the trimmed data; a value is a copy of the trimmed value.
  EXPECT_EQ(root->name.GetCapacity(), 2);
  EXPECT_EQ(p1->text.GetCapacity(), 31);
  EXPECT_EQ(p2->text.GetCapacity(), 31);
  EXPECT_EQ(q->text.GetCapacity(), 125);
  EXPECT_EQ(b->name.GetCapacity(), 2);
  EXPECT_EQ(b->value.GetCapacity(), 4);
}

TEST(XmlTreeBuilderTest, NamesAreTrimmedTokens) {
  XmlTreeBuilder builder;
  Start(builder, " ");  // a blank token names an element ""
  Start(builder, "Name");
  builder.EndElement();
  builder.EndElement();
  std::unique_ptr<CXmlNode> root(builder.TakeRoot());
  EXPECT_TRUE(root->name == "");
  EXPECT_EQ(root->name.GetCapacity(), 2);
  EXPECT_TRUE(root->firstChild->name == "Name");
  EXPECT_EQ(root->firstChild->name.GetCapacity(), 5);
}

// Strs of a parsed tree may still be changed; the root's deletion frees the
// buffers they then own (the leak checkers tell), and changing one node's
// text leaves the others, which share nothing visible, as they were.
TEST(XmlTreeBuilderTest, ChangedTextsAreReleasedWithTheTree) {
  std::unique_ptr<CXmlNode> root = BuildSample("t");
  CXmlNode* p1 = root->firstChild;
  CXmlNode* p2 = p1->nextSibling;
  p1->name += "-changed";
  p2->text = "new";
  root->firstAttribute->value.MakeLower();
  root->firstAttribute->value += std::string(100, 'V').c_str();
  root->text.Truncate(1);
  EXPECT_TRUE(p1->name == "p-changed");
  EXPECT_TRUE(p2->name == "p");
  EXPECT_TRUE(p2->text == "new");
  EXPECT_TRUE(root->text == "x");
  root.reset();
}

// A builder given up on before the tree is complete releases what it made.
TEST(XmlTreeBuilderTest, AbandonedBuildsReleaseEverything) {
  {
    XmlTreeBuilder builder;
    Start(builder, "a");
    Attribute(builder, "k", "v");
    for (int i = 0; i < 1000; ++i) {
      Start(builder, "n" + std::to_string(i));
      Add(builder, "text");
      if (i % 2 == 0) builder.EndElement();
    }
  }
  {
    XmlTreeBuilder builder;
    Start(builder, "a");
    builder.EndElement();
    // The root was made; the builder still owns it.
  }
}

// Records that repeat a layout share stored names, and texts equal to the
// text at the same place in the record before; a change to one shared text
// leaves the others as they were.
TEST(XmlTreeBuilderTest, RepeatedRecordsShareNamesAndEqualTexts) {
  XmlTreeBuilder builder;
  Start(builder, "FieldBook");
  const char* codes[] = {"TOPO", "TOPO", "CONTROL", "TOPO"};
  for (int i = 0; i < 4; ++i) {
    Start(builder, "PointRecord");
    Start(builder, "Name");
    Add(builder, "P" + std::to_string(i));
    builder.EndElement();
    Start(builder, "Code");
    Add(builder, codes[i]);
    builder.EndElement();
    builder.EndElement();
  }
  builder.EndElement();
  std::unique_ptr<CXmlNode> root(builder.TakeRoot());
  CXmlNode* records[4];
  CXmlNode* record = root->firstChild;
  for (int i = 0; i < 4; ++i, record = record->nextSibling) records[i] = record;
  EXPECT_EQ(records[0]->name.GetChars(), records[3]->name.GetChars());
  EXPECT_EQ(records[0]->FindChild("Code")->name.GetChars(),
            records[2]->FindChild("Code")->name.GetChars());
  const CXmlNode* code1 = records[1]->FindChild("Code");
  EXPECT_EQ(records[0]->FindChild("Code")->text.GetChars(), code1->text.GetChars());
  EXPECT_NE(code1->text.GetChars(), records[2]->FindChild("Code")->text.GetChars());
  EXPECT_TRUE(records[3]->FindChild("Code")->text == "TOPO");
  EXPECT_EQ(code1->text.GetCapacity(), 31);

  records[0]->FindChild("Code")->text += "X";
  EXPECT_TRUE(records[0]->FindChild("Code")->text == "TOPOX");
  EXPECT_TRUE(code1->text == "TOPO");
}

// name(name capacity)'text'(text capacity){children}, for comparing how
// two trees were built.
std::string DumpWithCapacities(const CXmlNode* node) {
  std::string out = std::string(node->name.GetChars()) + "(" +
                    std::to_string(node->name.GetCapacity()) + ")'" + node->text.GetChars() + "'(" +
                    std::to_string(node->text.GetCapacity()) + ")";
  if (node->firstChild != nullptr) {
    out += "{";
    for (const CXmlNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
      out += DumpWithCapacities(child) + " ";
    }
    out += "}";
  }
  return out;
}

// Records whose leaves follow their model's layout or not, with texts
// empty, short, repeated and long; each leaf made by AddLeaf when
// `leaves`, else by the three steps it stands for.
std::unique_ptr<CXmlNode> BuildRecords(bool leaves) {
  XmlTreeBuilder builder;
  Start(builder, "FieldBook");
  for (int i = 0; i < 60; ++i) {
    Start(builder, "PointRecord");
    const std::string names[] = {"Name", i % 7 == 0 ? "Note" : "Code", "Code",
                                 i % 5 == 0 ? "Azimuth" : "Name"};
    for (int j = 0; j < 4; ++j) {
      const std::string& name = names[j];
      std::string text = j == 0   ? "P" + std::to_string(i)
                         : j == 2 ? "TOPO"
                                  : std::string(static_cast<size_t>((i + j) % 45), 'x');
      if (leaves && builder.TakesLeaf()) {
        builder.AddLeaf(name.data(), static_cast<int32_t>(name.size()), text.data(),
                        static_cast<int32_t>(text.size()));
      } else {
        Start(builder, name);
        Add(builder, text);
        builder.EndElement();
      }
    }
    builder.EndElement();
  }
  builder.EndElement();
  return std::unique_ptr<CXmlNode>(builder.TakeRoot());
}

TEST(XmlTreeBuilderTest, LeavesInOneCallAreWhatTheStepsBuild) {
  std::unique_ptr<CXmlNode> stepped = BuildRecords(false);
  std::unique_ptr<CXmlNode> leaves = BuildRecords(true);
  ASSERT_NE(leaves, nullptr);
  EXPECT_EQ(DumpWithCapacities(leaves.get()), DumpWithCapacities(stepped.get()));
  // Names are stored once; a text equal to its model's is shared (records
  // 2 and 3 have one layout).
  const CXmlNode* records[4];
  const CXmlNode* record = leaves->firstChild;
  for (int i = 0; i < 4; ++i, record = record->nextSibling) records[i] = record;
  EXPECT_EQ(records[0]->firstChild->name.GetChars(), records[3]->firstChild->name.GetChars());
  const CXmlNode* code2 = records[2]->firstChild->nextSibling->nextSibling;
  const CXmlNode* code3 = records[3]->firstChild->nextSibling->nextSibling;
  EXPECT_TRUE(code3->text == "TOPO");
  EXPECT_EQ(code2->text.GetChars(), code3->text.GetChars());
}

}  // namespace

namespace {

// Takes the children of the elements named "book" (at the top two levels)
// and records what they held when they ended.
class BookSink : public XmlElementSink {
 public:
  bool StreamChildren(int depth, const char* name, int32_t length, XmlTreeBuilder& tree) override {
    depths.push_back(depth);
    // The root as read so far: its attributes and the children that ended.
    CXmlNode* root = tree.OpenRoot();
    roots.push_back(std::string(root->name.GetChars()) + "/" +
                    (root->lastChild != nullptr ? root->lastChild->name.GetChars() : "-"));
    return std::string(name, static_cast<size_t>(length)) == "book";
  }
  void Child(CXmlNode* child) override {
    std::string seen = std::string(child->name.GetChars()) + "=" + child->text.GetChars();
    for (CXmlNode* c = child->firstChild; c != nullptr; c = c->nextSibling) {
      seen += std::string(" ") + c->name.GetChars() + ":" + c->text.GetChars();
    }
    if (CXmlAttr* id = child->FindAttribute("id")) seen += std::string(" #") + id->value.GetChars();
    children.push_back(seen);
  }
  std::vector<int> depths;
  std::vector<std::string> roots;
  std::vector<std::string> children;
};

TEST(XmlTreeBuilderTest, HandsStreamedChildrenOverOneByOne) {
  BookSink sink;
  std::unique_ptr<CXmlNode> root;
  {
    XmlTreeBuilder builder(&sink);
    Start(builder, "job");
    Start(builder, "env");
    Add(builder, "units");
    builder.EndElement();
    Start(builder, "book");
    // Many records of one layout, each text its own: a record's texts must
    // survive the building of the next ones.
    for (int i = 0; i < 300; ++i) {
      Start(builder, "rec");
      Attribute(builder, "id", std::to_string(i));
      Start(builder, "a");
      Add(builder, "v" + std::to_string(i % 3));
      builder.EndElement();
      Start(builder, "b");
      Add(builder, std::string(static_cast<size_t>(i % 50), 'x'));
      builder.EndElement();
      builder.EndElement();
    }
    builder.EndElement();
    Start(builder, "tail");
    builder.EndElement();
    builder.EndElement();
    root.reset(builder.TakeRoot());
  }
  ASSERT_EQ(sink.children.size(), 300u);
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(sink.children[static_cast<size_t>(i)],
              "rec= a:v" + std::to_string(i % 3) +
                  " b:" + std::string(static_cast<size_t>(i % 50), 'x') + " #" + std::to_string(i));
  }
  EXPECT_EQ(sink.depths, (std::vector<int>{0, 1, 1, 1}));
  EXPECT_EQ(sink.roots, (std::vector<std::string>{"job/-", "job/-", "job/env", "job/book"}));
  // The streamed element stays in the tree, without children.
  ASSERT_NE(root, nullptr);
  CXmlNode* book = root->FindChild("book");
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->firstChild, nullptr);
  EXPECT_EQ(book->lastChild, nullptr);
  EXPECT_EQ(book->nextSibling, root->FindChild("tail"));
  EXPECT_TRUE(root->FindChild("env")->text == "units");
}

// Gives the builder arenas of its own for the children of "book", a new one
// every few children, and keeps every child: they must stay whole after
// Child, and still be readable when the builder abandons the document.
class KeepingSink : public XmlElementSink {
 public:
  bool StreamChildren(int, const char* name, int32_t length, XmlTreeBuilder&) override {
    return std::string(name, static_cast<size_t>(length)) == "book";
  }
  XmlArena* ChildArena() override {
    if (arenas.empty() || kept.size() % 7 == 0) arenas.emplace_back(new XmlArena);
    return arenas.back().get();
  }
  void Child(CXmlNode* child) override { kept.push_back(child); }
  void Abandon() override {
    ++abandoned;
    for (CXmlNode* child : kept) seen_when_abandoned += child->name.GetChars();
  }
  std::string Seen() const {
    std::string seen;
    for (CXmlNode* child : kept) {
      seen += std::string(child->name.GetChars()) + ":" + child->firstChild->text.GetChars() + " ";
    }
    return seen;
  }
  std::vector<std::unique_ptr<XmlArena>> arenas;
  std::vector<CXmlNode*> kept;
  int abandoned = 0;
  std::string seen_when_abandoned;
};

void BuildBook(XmlTreeBuilder& builder, int records) {
  Start(builder, "job");
  Start(builder, "book");
  for (int i = 0; i < records; ++i) {
    Start(builder, "rec");
    Start(builder, "v");
    Add(builder, std::to_string(i));
    builder.EndElement();
    builder.EndElement();
  }
}

TEST(XmlTreeBuilderTest, ChildrenInTheSinksArenasOutliveChild) {
  KeepingSink sink;
  std::unique_ptr<CXmlNode> root;
  {
    XmlTreeBuilder builder(&sink);
    BuildBook(builder, 30);
    builder.EndElement();
    builder.EndElement();
    root.reset(builder.TakeRoot());
  }
  std::string expected;
  for (int i = 0; i < 30; ++i) expected += "rec:" + std::to_string(i) + " ";
  EXPECT_EQ(sink.Seen(), expected);
  EXPECT_EQ(sink.arenas.size(), 5u);
  // The document was taken: nothing to abandon.
  EXPECT_EQ(sink.abandoned, 0);
}

TEST(XmlTreeBuilderTest, TellsTheSinkBeforeFreeingADocumentNotTaken) {
  KeepingSink sink;
  {
    XmlTreeBuilder builder(&sink);
    BuildBook(builder, 10);
    // A parse error here: the builder goes with the document open.
  }
  EXPECT_EQ(sink.abandoned, 1);
  EXPECT_EQ(sink.seen_when_abandoned, "recrecrecrecrecrecrecrecrecrec");
}

}  // namespace
