#include "q7/q7reductionscan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "support/testfiles.h"
#include "xml/xmlparser.h"

namespace {

// What the scanner makes of `section` (1: read, 0: gave up) and, when read,
// whether its index equals the one built from the parsed section.
struct Scan {
  bool read;
  bool same;
  bool has_2a;  // a usable Point of ID 2A was indexed
};

Scan ScanSection(const std::string& section) {
  ScratchDir dir;
  std::string path = dir / "r.xml";
  WriteFile(path, section);
  FILE* file = fopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr);
  Q7ReductionIndex scanned;
  bool read;
  {
    PieceReader reader(file);
    read = Q7ScanReductions(reader, &scanned);
  }
  fclose(file);
  if (!read) return {false, false, false};
  scanned.Finish();
  // The parser reads the same section as a document of its own.
  file = fopen(path.c_str(), "rb");
  std::unique_ptr<CXmlNode> root;
  {
    PieceReader reader(file);
    root.reset(ParseXml(reader));
  }
  fclose(file);
  Q7ReductionIndex parsed;
  parsed.Build(root.get());
  return {true, scanned.SameAs(parsed), scanned.First(0x2A) >= 0};
}

const char kPoint[] =
    "  <Point>\n"
    "    <ID>0000002A</ID>\n"
    "    <Name> P  17 </Name>\n"
    "    <Code>TREE &amp; ROOTS</Code>\n"
    "    <Grid>\n"
    "      <North>5430120.512</North>\n"
    "      <East>3512040.208</East>\n"
    "      <Elevation/>\n"
    "    </Grid>\n"
    "  </Point>\n";

std::string Section(const std::string& points) {
  return "<Reductions>\n" + points + "</Reductions>\n";
}

TEST(Q7ScanReductionsTest, ReadsUsualLayoutsAsTheParserDoes) {
  std::string point = kPoint;
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string edited = point;
    return edited.replace(edited.find(from), from.size(), to);
  };
  const std::string cases[] = {
      Section(point),
      Section(point + edit("0000002A", "0000002B") + point),
      Section(""),
      "<Reductions/>\n",
      Section("<Point/>\n<Other><Point><ID>1</ID></Point></Other>\n" + point),
      // Fields missing, empty, repeated or out of order; grids leaf or late.
      Section(edit("    <ID>0000002A</ID>\n", "")),
      Section(edit("<North>5430120.512</North>", "<North></North>")),
      Section(edit("<Grid>\n", "<Grid/>\n<Grid>\n")),
      Section(edit("<ID>0000002A</ID>", "<ID>1</ID><ID>2</ID>")),
      Section(edit("<Name> P  17 </Name>", "<Name>a &lt;b&gt; &quot;c&apos;</Name><Name>x</Name>")),
      Section(edit("<North>5430120.512</North>", "<X><North>1</North></X><North>2</North>")),
      Section(edit("    </Grid>\n", "    </Grid>\n<Grid><North>9</North></Grid>\n")),
      Section(edit("<Elevation/>", "<Elevation>\t1.5 </Elevation><North>7</North>")),
      // The Point's ID inside an element of its own is no ID of the Point.
      Section(edit("<ID>0000002A</ID>", "<Deep><ID>5</ID></Deep>")),
      // Texts around and past the sixteen bytes looked at first.
      Section(edit("<Name> P  17 </Name>", "<Name>" + std::string(15, 'n') + "</Name>")),
      Section(edit("<Name> P  17 </Name>", "<Name>" + std::string(16, 'n') + "</Name>")),
      Section(edit("<Name> P  17 </Name>", "<Name>" + std::string(70, 'n') + "</Name>")),
      // A text over two lines; CR LF lines and a tab before a tag.
      Section(edit("<Name> P  17 </Name>", "<Name>P\n 17\n</Name>")),
      Section("\t<Point>\r\n<ID>1</ID>\r\n<Name>n</Name>\r\n<Grid><North>1</North><East>2</East>"
              "<Elevation>3</Elevation></Grid>\r\n</Point>\r\n"),
  };
  EXPECT_TRUE(ScanSection(cases[0]).has_2a);
  for (const std::string& section : cases) {
    Scan scan = ScanSection(section);
    EXPECT_TRUE(scan.read) << section;
    EXPECT_TRUE(scan.same) << section;
  }
}

TEST(Q7ScanReductionsTest, GivesUpWhereTheParserMightReadOtherwise) {
  std::string point = kPoint;
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string edited = point;
    return Section(edited.replace(edited.find(from), from.size(), to));
  };
  const std::string cases[] = {
      edit("<Point>", "<Point id=\"1\">"),
      edit("<ID>0000002A</ID>", "<ID >0000002A</ID>"),
      edit("<ID>0000002A</ID>", "<ID>0000002A</ID >"),
      edit("<ID>0000002A</ID>", "<!-- x --><ID>0000002A</ID>"),
      edit("<Name> P  17 </Name>", "<Name>P&#32;17</Name>"),
      edit("<Name> P  17 </Name>", "<Name>P&nbsp;17</Name>"),
      edit("    <Grid>\n", "    <Grid> text\n"),
      edit("  </Point>\n", "  </Point> text\n"),
      edit("  </Point>\n", "  </Pointx>\n"),
      edit("<Name> P  17 </Name>", "<Name>" + std::string(20000, 'n') + "</Name>"),
      "<Reductions>\n" + point,                             // no end
      Section(point).substr(0, Section(point).size() - 1),  // no line end at the end
  };
  for (const std::string& section : cases) {
    EXPECT_FALSE(ScanSection(section).read) << section;
  }
}

// A section read in two parts that meet at byte `split`: whether each part
// was read, and, when both were, whether their Points joined are those of
// one read of the whole section.
struct Parts {
  bool first;
  bool rest;
  bool same;
};

Parts ScanInParts(const std::string& path, size_t split) {
  Q7ReductionIndex whole;
  Q7ReductionIndex first;
  Q7ReductionIndex rest;
  Parts parts{false, false, false};
  FILE* file = fopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr);
  {
    PieceReader reader(file, static_cast<int64_t>(split));
    parts.first = Q7ScanReductions(reader, &first, Q7ScanPart::kFirst);
  }
  fseek(file, static_cast<long>(split), SEEK_SET);
  {
    PieceReader reader(file);
    parts.rest = Q7ScanReductions(reader, &rest, Q7ScanPart::kRest);
  }
  rewind(file);
  bool read;
  {
    PieceReader reader(file);
    read = Q7ScanReductions(reader, &whole);
  }
  fclose(file);
  if (parts.first && parts.rest) {
    EXPECT_TRUE(read);
    rest.Prepend(first);
    rest.Finish();
    whole.Finish();
    parts.same = rest.SameAs(whole);
  }
  return parts;
}

// A Point with its ID on its first line.
std::string Point(int id, const std::string& north) {
  std::string n = std::to_string(id);
  return "  <Point><ID>" + n + "</ID>\n    <Name>P" + n + "</Name>\n    <Grid><North>" + north +
         "</North><East>2</East><Elevation>3</Elevation></Grid>\n  </Point>\n";
}

// Cut between two children, the parts read what one read does; cut
// anywhere else, the first part gives up. Every line start is tried as the
// cut: where both parts are read, they give what one read gives.
TEST(Q7ScanReductionsTest, PartsMeetBetweenTwoChildren) {
  std::string points = Point(1, "10") + Point(2, "20") + Point(3, "30");
  std::string crlf;
  for (char c : Section(points)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string nested = Point(1, "10") + "  <Point><ID>4</ID>\n    <Sub>\n" + Point(5, "50") +
                       "    </Sub>\n    <Name>P4</Name>\n  </Point>\n" + Point(3, "30");
  struct Case {
    const char* name;
    std::string section;
    std::string cutBefore;  // the cut is at the start of the line that holds it
    bool first;
    bool rest;
  };
  const Case cases[] = {
      {"BetweenPoints", Section(points), "<ID>2<", true, true},
      {"BeforeTheFirstPoint", Section(points), "<ID>1<", true, true},
      {"BeforeTheEndTag", Section(points), "</Reductions>", true, true},
      {"CrLfLines", crlf, "<ID>3<", true, true},
      {"TabsBeforeThePoint", Section(Point(1, "1") + "\t \t<Point><ID>2</ID></Point>\n"), "<ID>2<",
       true, true},
      {"InsideAPoint", Section(points), "<Grid><North>20", false, false},
      {"NestedPointLine", Section(nested), "<ID>5<", false, false},
      {"AfterTheSection", Section(points) + Point(4, "40"), "<ID>4<", false, false},
      {"OtherSection", "<Other>\n" + points + "</Other>\n", "<ID>2<", false, false},
      {"FirstPartGivesUp", Section(Point(1, "1").replace(2, 7, "<Point a=\"1\">") + points),
       "<ID>2<", false, true},
      {"RestGivesUp", Section(points + "  <!-- x -->\n"), "<ID>3<", true, false},
  };
  ScratchDir dir;
  std::string path = dir / "r.xml";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, c.section);
    size_t cut = c.section.rfind('\n', c.section.find(c.cutBefore)) + 1;
    Parts parts = ScanInParts(path, cut);
    EXPECT_EQ(parts.first, c.first);
    EXPECT_EQ(parts.rest, c.rest);
    if (c.first && c.rest) {
      EXPECT_TRUE(parts.same);
    }
    for (size_t at = 0; at != std::string::npos; at = c.section.find('\n', at + 1)) {
      size_t line = at == 0 ? 0 : at + 1;
      parts = ScanInParts(path, line);
      if (parts.first && parts.rest) {
        EXPECT_TRUE(parts.same) << "cut at " << line;
      }
    }
  }
}

}  // namespace
