#include "xml/xmlparser.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "support/testfiles.h"
#include "text/piecelist.h"
#include "text/piecereader.h"

// Allocation failure on demand: while the countdown of the current thread
// is armed, the allocation that brings it to zero throws std::bad_alloc.
namespace {
thread_local long allocations_until_failure = -1;
}  // namespace

void* operator new(size_t size) {
  if (allocations_until_failure >= 0 && allocations_until_failure-- == 0) throw std::bad_alloc();
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void* operator new[](size_t size) {
  return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
// The replaced operators allocate with malloc, so free is the match; GCC
// sees only the operator new call site and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void ReleaseBlock(void* block) noexcept {
  std::free(block);
}
void operator delete(void* block) noexcept {
  ReleaseBlock(block);
}
void operator delete[](void* block) noexcept {
  ReleaseBlock(block);
}
void operator delete(void* block, size_t) noexcept {
  ReleaseBlock(block);
}
void operator delete[](void* block, size_t) noexcept {
  ReleaseBlock(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  ReleaseBlock(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  ReleaseBlock(block);
}

namespace {

using Pieces = std::vector<std::string>;

// Cuts a document into pieces after each line feed, as the loader does for
// lines shorter than its piece limit.
Pieces Lines(const std::string& document) {
  Pieces pieces;
  size_t start = 0;
  while (start < document.size()) {
    size_t end = document.find('\n', start);
    end = end == std::string::npos ? document.size() : end + 1;
    pieces.push_back(document.substr(start, end - start));
    start = end;
  }
  return pieces;
}

// name[attributes in stored order]'text'{children}
std::string Dump(const CXmlNode* node) {
  std::string out = node->name.GetChars();
  if (node->firstAttribute != nullptr) {
    out += "[";
    for (const CXmlAttr* attr = node->firstAttribute; attr != nullptr; attr = attr->next) {
      out += std::string(attr->name.GetChars()) + "=" + attr->value.GetChars();
      if (attr->next != nullptr) out += " ";
    }
    out += "]";
  }
  if (node->text.GetLength() > 0) out += std::string("'") + node->text.GetChars() + "'";
  if (node->firstChild != nullptr) {
    out += "{";
    for (const CXmlNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
      out += Dump(child);
      if (child->nextSibling != nullptr) out += " ";
    }
    out += "}";
  }
  return out;
}

// The tree's dump, or "error: " and the message thrown.
std::string ParsePieces(const Pieces& pieces) {
  StrArray lines;
  for (const std::string& piece : pieces) lines.Add(piece.c_str());
  try {
    std::unique_ptr<CXmlNode> root(ParseXml(lines));
    EXPECT_NE(root, nullptr);
    return Dump(root.get());
  } catch (const Str& message) {
    return std::string("error: ") + message.GetChars();
  }
}

std::string Parse(const std::string& document) {
  return ParsePieces(Lines(document));
}

struct Case {
  std::string document;
  std::string expected;
};

TEST(XmlParserTest, AcceptedDocuments) {
  const Case cases[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<JOBFile jobName=\"J1\">\n</JOBFile>\n",
       "JOBFile[jobName=J1]"},
      {"<a/>", "a"},
      // Comments and declarations before the root and before children.
      {"<?xml?>\n<!-- job -->\n<!DOCTYPE a>\n<a>\n  <!-- first --> <!-- second -->\n  <b/>\n</a>\n",
       "a{b}"},
      // Empty elements with blanks before, between and after "/" ">".
      {"<a><b /><c/ ><d\t/\n></a>", "a{b c d}"},
      {"<a>\n  \n\t</a>", "a"},
      // Attributes: blanks around '=', none needed between, stored in
      // reverse, a later duplicate kept in front.
      {"<a x = \"1\" y=\n\"2\"z=\"3\"/>", "a[z=3 y=2 x=1]"},
      {"<a id=\"1\" id=\"2\"/>", "a[id=2 id=1]"},
      {"<a v=\"  p   q\n   r  \" w=\"\"/>", "a[w= v=p q r]"},
      {"<a v=\"1 < 2 > 0 = / ! ? &quot;&amp;\"/>", "a[v=1 < 2 > 0 = / ! ? \"&]"},
      // Texts: blank runs as one blank, across lines too; entities decoded once.
      {"<a>  p \n\t q  </a>", "a'p q'"},
      {"<a>&lt;b&gt; &amp;lt; &#65;&#x41;&#X41;&apos;&quot;</a>", "a'<b> &lt; AAA'\"'"},
      {"<a>x &#0; y&#0;</a>", "a'x  y'"},
      {"<a>1 > 0 = yes / no ! ? \"q\" 12.5 -0.25</a>", "a'1 > 0 = yes / no ! ? \"q\" 12.5 -0.25'"},
      // Text on both sides of a child is joined; the blank after a comment
      // before a child is skipped with it.
      {"<a>x <b>y</b> z</a>", "a'x  z'{b'y'}"},
      {"<a>x <!--c--> <b/> z</a>", "a'x  z'{b}"},
      {"<r><p><q>1</q></p><p/><p>2</p></r>", "r{p{q'1'} p p'2'}"},
      // Whatever follows '<' names the element.
      {"<12>x</12>", "12'x'"},
      // One element a line, as records are written, and the shapes next to
      // it: a text with a blank or a control byte, an end tag with a blank,
      // a start tag with blanks or many attributes, a value with a blank.
      {"<r>\r\n  <a>1</a>\r\n  <b k=\"v\" l=\"\">x</b>\r\n  <c></c>\r\n</r>\r\n",
       "r{a'1' b[l= k=v]'x' c}"},
      {"<r><a>x y</a><a>x\x01y</a><a>x</a ><a >x</a></r>", "r{a'x y' a'x\x01y' a'x' a'x'}"},
      {"<r><a p=\"1\" q=\"2\" s=\"3\" t=\"4\">x</a><a  p=\"1\">y</a><a p=\"1 2\" q=\"&amp;\"/></r>",
       "r{a[t=4 s=3 q=2 p=1]'x' a[p=1]'y' a[q=& p=1 2]}"},
      {"<r> x <a>1</a> y <a>2</a><b>\n  <c>3</c>\n</b></r>", "r'x  y'{a'1' a'2' b{c'3'}}"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.document), c.expected) << c.document;
}

TEST(XmlParserTest, MessagesOfMalformedDocuments) {
  const Case cases[] = {
      {"<a>\n</b>\n", "closing tag mismatch: a vs b on line 2"},
      {"<a></ a>", "closing tag mismatch: a vs   on line 1"},
      {"<a/><b/>", "end of file was not processed"},
      {"<a/>\n<!-- trailing -->\n", "end of file was not processed"},
      {"<a/>\ntext", "end of file was not processed"},
      {"text", "unexpected an identifier on line 1"},
      {"\n\n+", "unexpected a literal on line 3"},
      // A comment before character data, or last before an end tag.
      {"<a>\n<!-- c --> text</a>", "unexpected an identifier on line 2"},
      {"<a><b/><!-- c -->\n</a>", "unexpected > on line 2"},
      // A comment ends at its first '>'.
      {"<!-- a > b -->\n<a/>", "unexpected an identifier on line 1"},
      {"<?xml a=\"x>y\"?>\n<a/>", "unexpected an identifier on line 1"},
      // Attribute syntax.
      {"<a v='1'/>", "unexpected a literal on line 1"},
      {"<a x:y=\"1\"/>", "unexpected a literal on line 1"},
      {"<a:b/>", "unexpected syntax"},
      {"<a \"1\"/>", "unexpected syntax"},
      {"<a x \"1\"/>", "unexpected \" on line 1"},
      {"<a x=1/>", "unexpected an identifier on line 1"},
      {"< a/>", "unexpected / on line 1"},
      {"<a/ x>", "unexpected an identifier on line 1"},
      {"<a\n\n=", "unexpected syntax"},
      // Ampersand rules, checked over the whole file before any syntax.
      {"<a>&nbsp;</a>", "unrecognised ampersand sequence: &nbsp;"},
      {"<a>&copy;</a>", "unrecognised ampersand sequence: &copy;"},
      {"<a>&#xG1;</a>", "badly formed hex reference: &#xG1;"},
      {"<a>a & b\nc;</a>\n", "ampersand sequence needs semicolon: & b\n"},
      {"<a></b>\n<c>&bogus;</c>\n", "unrecognised ampersand sequence: &bogus;"},
      // The end of the input where more must follow: in content, in a
      // quoted value, in skipped markup, or where nothing was found at all.
      {"<?xml version=\"1.0\"?>\n", "unexpected end-of-file on line 1"},
      {"", "unexpected end-of-file on line 0"},
      {"<a>text\n", "unexpected end-of-file on line 1"},
      {"<a>\n<b>\n</b>\n\n", "unexpected end-of-file on line 4"},
      {"<a v=\"1\n\n", "unexpected end-of-file on line 2"},
      {"<!-- never closed\n\n", "unexpected end-of-file on line 2"},
      {"<!-- closed by the tag -- <a/>\n", "unexpected end-of-file on line 1"},
      {"<a><? no end", "unexpected end-of-file on line 1"},
      {"<a/", "unexpected end-of-file on line 1"},
      {"<a", "unexpected syntax"},
      {"<a></a", "unexpected end-of-file on line 1"},
      // Near the shapes read in one step.
      {"<r>\n  <a>1</bb>\n</r>", "closing tag mismatch: a vs bb on line 2"},
      {"<r>\n  <a k=\"1\" k2>1</a>\n</r>", "unexpected > on line 2"},
      {"<r>\n  <a k=\"1>1</a>\n</r>", "unexpected end-of-file on line 3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.document), "error: bad XML; " + c.expected) << c.document;
  }
}

// A line longer than the loader's piece limit arrives cut into pieces. The
// cut adds nothing: a name, a number, a text, an attribute value, a blank run
// or an ampersand sequence that spans it reads whole. A real line end still
// counts as a blank, and each piece still counts as a line in messages.
TEST(XmlParserTest, LongLineCutIntoPiecesReadsAsOneLine) {
  const std::string x(16380, 'x');
  const std::string first = "<a>" + x;
  ASSERT_EQ(first.size(), 16383u);
  struct CutCase {
    Pieces pieces;
    std::string expected;
  } cases[] = {
      {{first, "yy\n", "</a>\n"}, "a'" + x + "yy'"},
      {{first, "yy\n", "</b>\n"}, "error: bad XML; closing tag mismatch: a vs b on line 3"},
      {{first, "yy\n", "<c>\n", "&bad\n"},
       "error: bad XML; ampersand sequence needs semicolon: &bad\n"},
      {{"<Name>ab", "cd</Name>\n"}, "Name'abcd'"},
      {{"<Ea", "st>1</E", "ast>\n"}, "East'1'"},
      {{"<a></", "a>\n"}, "a"},
      {{"<a k=\"v", "w\" lo", "ng", "=\"1\"/>"}, "a[long=1 k=vw]"},
      {{"<a>35120", "40.208</a>"}, "a'3512040.208'"},
      {{"<a>x &a", "mp; &#", "x4", "1; &#6", "6;</a>"}, "a'x & A B'"},
      {{"<a>x  ", "  y</a>"}, "a'x y'"},
      {{"<a>x", "", "y</a>"}, "a'xy'"},  // an empty piece: a NUL right at the cut
      {{"<a>x\n", "y</a>"}, "a'x y'"},
      {{"<a>x", "\n", "y</a>"}, "a'x y'"},
      // The ';' is looked for in the rest of the whole line; without one
      // the message quotes the piece in which the '&' stands.
      {{"<a>&a", "m", "p</a>\n", ";"}, "error: bad XML; ampersand sequence needs semicolon: &a"},
      {{"<a>&xy", "z;</a>"}, "error: bad XML; unrecognised ampersand sequence: &xyz;"},
      {{"<a>&#x4", "Z;</a>"}, "error: bad XML; badly formed hex reference: &#x4Z;"},
  };
  for (const CutCase& c : cases) {
    EXPECT_EQ(ParsePieces(c.pieces), c.expected) << c.pieces[0].substr(0, 40);
  }
}

// The loader's compact piece list holds the pieces back to back without
// terminators: nothing may run on from one piece into the next.
TEST(XmlParserTest, ReadsPieceLists) {
  const std::string x(16380, 'x');
  const Case cases[] = {
      {"<?xml?>\r\n<a k=\"v\">p &amp;\r\n q<b/></a>\r\n", "a[k=v]'p & q'{b}"},
      {"<a>" + x + "yy</a>", "a'" + x + "yy'"},
      {"<a>\r\n</b>", "error: bad XML; closing tag mismatch: a vs b on line 2"},
      {"<a>&x\n;</a>\n", "error: bad XML; ampersand sequence needs semicolon: &x\n"},
      {"<a>&bad", "error: bad XML; ampersand sequence needs semicolon: &bad"},
      {"<a>", "error: bad XML; unexpected end-of-file on line 1"},
      {"", "error: bad XML; unexpected end-of-file on line 0"},
  };
  for (const Case& c : cases) {
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    fwrite(c.document.data(), 1, c.document.size(), file);
    rewind(file);
    PieceList pieces;
    ASSERT_TRUE(pieces.Read(file));
    fclose(file);
    std::string result;
    try {
      std::unique_ptr<CXmlNode> root(ParseXml(pieces));
      result = Dump(root.get());
    } catch (const Str& message) {
      result = std::string("error: ") + message.GetChars();
    }
    EXPECT_EQ(result, c.expected) << c.document.substr(0, 40);
  }
}

// The file is read once: after a syntax error the rest is still checked,
// and the first bad ampersand sequence in the file is what is reported.
TEST(XmlParserTest, AmpersandErrorsAnywhereWinOverSyntaxErrors) {
  std::string filler;
  for (int i = 0; i < 2000; ++i) filler += "<x>&amp; " + std::to_string(i) + "</x>\n";
  const Case cases[] = {
      {"<a>\n</b>\n" + filler + "&bad;\n", "unrecognised ampersand sequence: &bad;"},
      {"<a>&x1;</b>&x2;", "unrecognised ampersand sequence: &x1;"},
      {"<a></b>&x2;&x3;", "unrecognised ampersand sequence: &x2;"},
      {"<a/><b/>" + filler + "<c v=\"&q;\"/>", "unrecognised ampersand sequence: &q;"},
      {"<a v=\"1\"\n" + filler + "&#xZ;", "badly formed hex reference: &#xZ;"},
      {"<a><!-- \n" + filler + "x & y\n-->", "ampersand sequence needs semicolon: & y\n"},
      {"<a>\n</b>\n" + filler, "closing tag mismatch: a vs b on line 2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.document), "error: bad XML; " + c.expected) << c.document.substr(0, 40);
  }
}

// Parsed straight from a file through a PieceReader, whose buffer moves on
// while the parser reads, a document gives the tree (or the message) it
// gives from a list of all its pieces.
TEST(XmlParserTest, ReadsFilesAsItGoes) {
  std::string body;
  for (int i = 0; i < 20000; ++i) {
    body += "  <PointRecord ID=\"" + std::to_string(i) + "\" note=\"a &amp;\r\n b\">\r\n";
    body += "    <Name>P" + std::to_string(i) + "</Name><!-- c -->\r\n";
    if (i % 1000 == 0) body += "    <Long>" + std::string(20000, 'w') + "</Long>\r\n";
    body += "    <Grid><East>" + std::to_string(i * 3) + ".5</East></Grid> t &lt; u\r\n";
    body += "\t<Code k=\"1\" l=\"2\">A B</Code>\r\n \r\n    <Code>&lt;</Code>\n";
    body += "  </PointRecord>\r\n";
  }
  const std::string head = "<?xml version=\"1.0\"?>\r\n<JOBFile>\r\n";
  const std::string documents[] = {
      head + body + "</JOBFile>\r\n",
      head + body + "</JOBFil>\r\n",
      head + body,
      // Messages that quote the rest of a line, on lines ending in CR LF and
      // in LF alone, and after a syntax error.
      head + body + "<x>a & b\r\n c;</x></JOBFile>\r\n",
      head + body + "<x>a & b\n c;</x></JOBFile>\r\n",
      head + "</b>" + body + "<x>a &\r\n;</x></JOBFile>\r\n",
      head + body + "<x>&#xZ;\r\n</x></JOBFile>\r\n",
      // A NUL cuts its line short; lines of exactly one piece and of one
      // byte more; a last line without its LF.
      head + body + "<x>a" + std::string(1, '\0') + "</b>\r\n</x>\n" + body + "</c>\n",
      head + "<x>" + std::string(16379, 'y') + "\r\n</x>\n" + body + "</c>\n",
      head + "<x>" + std::string(16380, 'y') + "\r\n</x>\n" + body + "</c>\n",
      head + body + "</JOBFile>",
  };
  for (const std::string& document : documents) {
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    fwrite(document.data(), 1, document.size(), file);
    rewind(file);
    PieceList pieces;
    ASSERT_TRUE(pieces.Read(file));
    rewind(file);
    PieceReader reader(file);
    auto Result = [](const std::function<CXmlNode*()>& parse) {
      try {
        std::unique_ptr<CXmlNode> root(parse());
        return Dump(root.get());
      } catch (const Str& message) {
        return std::string("error: ") + message.GetChars();
      }
    };
    std::string from_list = Result([&] { return ParseXml(pieces); });
    std::string from_reader = Result([&] { return ParseXml(reader); });
    EXPECT_EQ(from_reader, from_list);
    // The first and the last document parse; the others fail.
    bool parses = &document == &documents[0] || &document == std::end(documents) - 1;
    EXPECT_EQ(from_list.rfind("error: ", 0) != 0, parses) << from_list.substr(0, 100);
    EXPECT_FALSE(reader.Failed());
    fclose(file);
  }
}

// Runs `body` on a thread with a 1 MB stack, the least a Windows host may give.
void RunOnSmallStack(std::function<void()> body) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 1 << 20), 0);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &body), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// `repeat` copies of `unit` in pieces of whole units.
void AddRepeated(const std::string& unit, int repeat, StrArray* lines) {
  const int per_piece = 16000 / static_cast<int>(unit.size());
  std::string piece;
  for (int i = 0; i < repeat; i += per_piece) {
    piece.clear();
    for (int j = i; j < repeat && j < i + per_piece; ++j) piece += unit;
    lines->Add(piece.c_str());
  }
}

TEST(XmlParserTest, MillionDeepNestingOnASmallStack) {
  const int kDepth = 1000000;
  RunOnSmallStack([&] {
    StrArray lines;
    lines.Add("<?xml version=\"1.0\"?>\n");
    AddRepeated("<a>", kDepth, &lines);
    lines.Add("x\n");
    AddRepeated("</a>", kDepth, &lines);
    std::unique_ptr<CXmlNode> root(ParseXml(lines));
    int depth = 1;
    const CXmlNode* node = root.get();
    for (; node->firstChild != nullptr; node = node->firstChild) {
      EXPECT_EQ(node->firstChild, node->lastChild);
      ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    EXPECT_STREQ(node->text.GetChars(), "x");
  });
  // Failing at the innermost level releases the whole partial tree.
  RunOnSmallStack([&] {
    StrArray lines;
    AddRepeated("<a>", kDepth, &lines);
    lines.Add("</b>\n");
    const std::string line = std::to_string(lines.GetCount());
    try {
      delete ParseXml(lines);
      ADD_FAILURE() << "parsed";
    } catch (const Str& message) {
      EXPECT_EQ(std::string(message.GetChars()),
                "bad XML; closing tag mismatch: a vs b on line " + line);
    }
  });
}

// However many allocations succeed first, a failed one surfaces as
// std::bad_alloc and leaves nothing allocated (the leak checkers tell).
TEST(XmlParserTest, FailedAllocationsLeakNothing) {
  allocations_until_failure = 0;
  try {
    ::operator delete(::operator new(1));
    allocations_until_failure = -1;
    GTEST_SKIP() << "this run's allocator (a memory checker?) cannot be made to fail";
  } catch (const std::bad_alloc&) {
  }
  // The tree is built in an arena, so a small document needs few
  // allocations; a large one with many names and deep nesting needs more
  // arena blocks, a larger name table and a deeper stack of open elements.
  std::string large = "<?xml?>\n<r>\n";
  for (int i = 0; i < 300; ++i) {
    large += "<n" + std::to_string(i) + " k=\"" + std::string(static_cast<size_t>(i), 'v') +
             "\"><m>" + std::string(static_cast<size_t>(i) * 3, 't') + "</m>";
  }
  for (int i = 299; i >= 0; --i) large += "</n" + std::to_string(i) + ">\n";
  large += "</r>\n";
  const struct {
    std::string document;
    int least_failures;
  } documents[] = {
      {"<?xml?>\n<a k=\"v\" l=\"w\"><b>t&amp;u</b>\n<c/><d><e>1</e></d></a>\n", 5},
      {"<a k=\"v\"><b>t</b><c></d></a>\n", 3},
      {large, 20},
  };
  for (const auto& entry : documents) {
    const std::string& document = entry.document;
    StrArray lines;
    for (const std::string& piece : Lines(document)) lines.Add(piece.c_str());
    bool completed = false;
    int failures = 0;
    for (long n = 0; !completed && n < 10000; ++n) {
      allocations_until_failure = n;
      try {
        delete ParseXml(lines);
        completed = true;
      } catch (const std::bad_alloc&) {
        ++failures;
      } catch (const Str& message) {
        completed = true;
        allocations_until_failure = -1;
        EXPECT_STREQ(message.GetChars(), "bad XML; closing tag mismatch: c vs d on line 1");
      }
      allocations_until_failure = -1;
    }
    EXPECT_TRUE(completed) << document.substr(0, 60);
    EXPECT_GT(failures, entry.least_failures) << document.substr(0, 60);
  }
}

// What the caller of a conversion sees for a malformed file.
TEST(XmlParserTest, ExportsReportParserMessages) {
  ScratchDir dir;
  const std::string input = dir / "bad.xml";
  WriteFile(input, "<?xml version=\"1.0\"?>\r\n<JOBFile>\r\n<FieldBook>\r\n</JOBFile>\r\n");
  const std::string expected =
      "XML parsing error: bad XML; closing tag mismatch: FieldBook vs JOBFile on line 4";
  ConversionResult q7 = ConvertQ7(input, dir / "out.q7");
  EXPECT_EQ(q7.result, 1);
  EXPECT_EQ(q7.error, expected);
  ConversionResult vorn = ConvertVorn(input, dir / "out.vorn");
  EXPECT_EQ(vorn.result, 1);
  EXPECT_EQ(vorn.error, expected);
  EXPECT_FALSE(FileExists(dir / "out.q7"));
}

}  // namespace
