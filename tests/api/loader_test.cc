#include "api/loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "support/failingstream.h"
#include "support/testfiles.h"

namespace {

TEST(LoaderTest, StartsWith) {
  EXPECT_TRUE(StartsWith(Str("<?xml version"), Str("<?xml")));
  EXPECT_TRUE(StartsWith(Str("<?xml"), Str("<?xml")));
  EXPECT_FALSE(StartsWith(Str("<?xm"), Str("<?xml")));
  EXPECT_FALSE(StartsWith(Str("<?XML"), Str("<?xml")));
  EXPECT_FALSE(StartsWith(Str(" <?xml"), Str("<?xml")));
}

TEST(LoaderTest, FailuresCarryTheLoaderPrefix) {
  ScratchDir dir;
  struct Case {
    std::string content;  // "" with `missing` for no file
    bool missing;
    std::string message;
  };
  std::string path = dir / "in.xml";
  Case cases[] = {
      {"", true, "XML parsing error: cannot open the file " + path},
      {"", false, "XML parsing error: " + path + " is not an XML file"},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<JOBFile/>\n", false,
       "XML parsing error: " + path + " is not an XML file"},
      {"\n<?xml version=\"1.0\"?>\n", false, "XML parsing error: " + path + " is not an XML file"},
      {" <?xml?>", false, "XML parsing error: " + path + " is not an XML file"},
  };
  for (const Case& c : cases) {
    remove(path.c_str());
    if (!c.missing) WriteFile(path, c.content);
    try {
      delete LoadTalvexFile(Str(path.c_str()));
      ADD_FAILURE() << "no error for [" << c.content << "]";
    } catch (const Str& message) {
      EXPECT_EQ(std::string(message.GetChars()), c.message);
    }
  }

  try {
    delete LoadTalvexFile(Str(dir.path().c_str()));
    ADD_FAILURE() << "a directory was loaded";
  } catch (const Str& message) {
    EXPECT_EQ(std::string(message.GetChars()),
              "XML parsing error: cannot open the file " + dir.path());
  }
}

// A file that cannot be read to its end is reported as unreadable, whether
// the failure comes before the first line, while the parser is still
// reading, or after the root element has ended.
TEST(LoaderTest, ReadFailuresMidwayAreReported) {
  std::string records;
  while (records.size() < 1000000)
    records += "<PointRecord ID=\"1\"><Name>P</Name></PointRecord>\n";
  const std::string documents[] = {
      "",
      "<?xml version=\"1.0\"?>\n<JOBFile>\n" + records,
      "<?xml version=\"1.0\"?>\n<JOBFile>\n" + records + "</JOBFile>\n",
      "<?xml version=\"1.0\"?>\n<JOBFile>\n" + records + "</JOBFile>\n" + records,
  };
  for (const std::string& document : documents) {
    FILE* file = OpenFailingStream(document);
    ASSERT_NE(file, nullptr);
    try {
      delete LoadTalvexStream(file, Str("job.xml"));
      ADD_FAILURE() << "loaded a file that failed after " << document.size() << " bytes";
    } catch (const Str& message) {
      EXPECT_STREQ(message.GetChars(), "XML parsing error: cannot open the file job.xml");
    }
    fclose(file);
  }
}

TEST(LoaderTest, LoadsADocument) {
  ScratchDir dir;
  WriteFile(dir / "in.xml", "<?xml version=\"1.0\"?>\r\n<JOBFile jobName=\"A\">\r\n</JOBFile>\r\n");
  CXmlNode* root = LoadTalvexFile(Str((dir / "in.xml").c_str()));
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->name == "JOBFile");
  delete root;
}

}  // namespace

namespace {

// Where the last "<" + name (ended by a byte that cannot continue a name,
// or by the end of the text) after the last "<" + stop begins, by a plain
// walk over the whole text; npos when there is none.
size_t LastStartTag(const std::string& text, const std::string& name, const std::string& stop) {
  auto last = [&](const std::string& tag) {
    for (size_t at = text.rfind(tag); at != std::string::npos;
         at = at == 0 ? std::string::npos : text.rfind(tag, at - 1)) {
      size_t after = at + tag.size();
      if (after == text.size()) return at;
      char c = text[after];
      if (!isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_') return at;
    }
    return std::string::npos;
  };
  size_t found = last("<" + name);
  size_t wall = last("<" + stop);
  if (found == std::string::npos || (wall != std::string::npos && wall > found)) {
    return std::string::npos;
  }
  return found;
}

}  // namespace

// The search from the end of the file finds what a walk over the whole
// file finds: tags on both sides of the 64 KB steps it reads, tags cut by
// a step, tags that run on into a name, and tags at the very end.
TEST(LoaderTest, ReadLastElementFindsTheLastStartTag) {
  ScratchDir dir;
  std::string path = dir / "last.xml";
  const std::string kTags[] = {"<Reductions", "</FieldBook", "<ReductionsX", "</FieldBook_",
                               "<Reduction",  "</Fieldbook", "<R",           "</"};
  const size_t kStep = size_t{64} << 10;
  unsigned long long state = 11;
  auto next = [&](unsigned long long bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<size_t>((state >> 24) % bound);
  };
  for (int round = 0; round < 150; ++round) {
    size_t size = 1 + next(3 * kStep + 100);
    std::string text(size, ' ');
    for (char& c : text) c = "ab<\n /"[next(6)];
    int placed = static_cast<int>(next(6));
    for (int i = 0; i < placed; ++i) {
      const std::string& tag = kTags[next(sizeof kTags / sizeof *kTags)];
      // Mostly near the places where the file is cut into steps, or at its end.
      size_t near = size - (next(4) * kStep) % (size + 1);
      size_t at = near >= 20 ? near - next(20) : next(size);
      if (next(5) == 0) at = size >= tag.size() ? size - tag.size() : 0;
      std::string marked = tag + " " + std::to_string(round * 10 + i) + ">";
      if (next(3) == 0 && at + tag.size() <= size) marked = tag;
      text.replace(at, std::min(marked.size(), size - at), marked.substr(0, size - at));
    }
    WriteFile(path, text);
    size_t expected = LastStartTag(text, "Reductions", "/FieldBook");
    std::string seen;
    bool found = ReadLastTalvexElement(Str(path.c_str()), "Reductions", "/FieldBook",
                                       [&](PieceReader& reader) {
                                         if (reader.Next())
                                           seen.assign(reader.Data(), reader.Length());
                                         return true;
                                       });
    ASSERT_EQ(found, expected != std::string::npos) << round;
    if (found) {
      size_t line_end = text.find('\n', expected);
      std::string line = text.substr(
          expected, line_end == std::string::npos ? std::string::npos : line_end + 1 - expected);
      ASSERT_EQ(seen, line.substr(0, seen.size())) << round;
      ASSERT_FALSE(seen.empty()) << round;
    }
  }
}

namespace {

// Where FindLastTalvexElement may cut the element that begins at `start`,
// by a plain walk: the first line start past the middle of the rest of the
// text, in the 64 KB that follow it, whose text after blanks begins with
// `line`; npos when there is none.
size_t Cut(const std::string& text, size_t start, const std::string& line) {
  size_t middle = start + (text.size() - start) / 2;
  for (size_t at = middle + 1; at <= middle + (size_t{64} << 10) && at < text.size(); ++at) {
    if (text[at - 1] != '\n') continue;
    size_t first = text.find_first_not_of(" \t", at);
    if (first != std::string::npos && text.compare(first, line.size(), line) == 0) return at;
  }
  return std::string::npos;
}

}  // namespace

// The element is found as ReadLastTalvexElement finds it; the cut is the
// first line of the asked-for kind past the middle of the rest of the file,
// only a line whose first bytes after blanks are that text, and none beyond
// 64 KB from the middle.
TEST(LoaderTest, FindsWhereTheLastElementMayBeCut) {
  ScratchDir dir;
  std::string path = dir / "cut.xml";
  auto lines = [](const std::string& line, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += line;
    return text;
  };
  const std::string head = "<?xml?>\n<JOBFile>\n<FieldBook>\n</FieldBook>\n";
  const std::string kFar(70000, 'x');
  const std::string texts[] = {
      head + "<Reductions>\n" + lines("  <Point>\n  <ID>1</ID>\n  </Point>\n", 50) +
          "</Reductions>\n",
      head + "<Reductions>\r\n" + lines("\t<Point>\r\n\t<ID>1</ID>\r\n\t</Point>\r\n", 50),
      // Lines that only look like the one asked for come before it.
      head + "<Reductions>\n" + lines("  <ID>1</ID>\n", 40) + "  x<Point>\n  <Points>\n" +
          "  <Point>\n" + lines("  <ID>1</ID>\n", 10),
      // The last line of the file.
      head + "<Reductions>\n" + lines("<ID>1</ID>\n", 40) + "<Point>",
      // None near enough to the middle, or none at all.
      head + "<Reductions>\n" + lines("  <ID>1</ID>\n", 20) + kFar + "\n" + kFar + "\n<Point>\n",
      head + "<Reductions/>\n",
      head + "<Reductions>\n" + lines("<ID>1</ID>\n", 5) + "</FieldBook>\n<Point>\n",
      "<?xml?>\n<JOBFile>\n</JOBFile>\n",
  };
  int cuts = 0;
  for (const std::string& text : texts) {
    SCOPED_TRACE(&text - texts);
    WriteFile(path, text);
    size_t start = LastStartTag(text, "Reductions", "/FieldBook");
    size_t cut = start == std::string::npos ? std::string::npos : Cut(text, start, "<Point>");
    TalvexElementPlace place =
        FindLastTalvexElement(Str(path.c_str()), "Reductions", "/FieldBook", "<Point>", 0.5);
    EXPECT_EQ(place.start, start == std::string::npos ? -1 : static_cast<int64_t>(start));
    EXPECT_EQ(place.split, cut == std::string::npos ? -1 : static_cast<int64_t>(cut));
    cuts += cut != std::string::npos;
  }
  EXPECT_EQ(cuts, 4);
}
