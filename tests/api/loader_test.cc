#include "api/loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/testfiles.h"

namespace {

std::vector<std::string> Pieces(const std::string& bytes) {
  FILE* file = tmpfile();
  EXPECT_NE(file, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), file);
  rewind(file);
  StrArray pieces;
  EXPECT_TRUE(ReadPieces(file, &pieces));
  fclose(file);
  std::vector<std::string> result;
  for (int32_t i = 0; i < pieces.GetCount(); ++i) result.push_back(pieces.ElementAt(i).GetChars());
  return result;
}

using V = std::vector<std::string>;

TEST(LoaderTest, PiecesAreLinesWithCrLfTurnedIntoLf) {
  EXPECT_EQ(Pieces(""), V{});
  EXPECT_EQ(Pieces("a\nb\n"), (V{"a\n", "b\n"}));
  EXPECT_EQ(Pieces("a\r\nb"), (V{"a\n", "b"}));
  EXPECT_EQ(Pieces("a\rb\r\r\n"), (V{"a\rb\r\n"}));  // a lone CR stays
  EXPECT_EQ(Pieces("x\r"), (V{"x\r"}));
  EXPECT_EQ(Pieces("a\x1a" "b\n"), (V{"a\x1a" "b\n"}));  // Ctrl-Z is an ordinary byte
  EXPECT_EQ(Pieces(std::string("ab\0cd\nef", 8)), (V{"ab", "ef"}));  // up to the first NUL
  EXPECT_EQ(Pieces("\n\n"), (V{"\n", "\n"}));
}

TEST(LoaderTest, LongLinesAreCutAt16383Bytes) {
  std::string line(16383 * 2 + 5, 'x');
  V pieces = Pieces(line + "\nend\n");
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0], std::string(16383, 'x'));
  EXPECT_EQ(pieces[1], std::string(16383, 'x'));
  EXPECT_EQ(pieces[2], "xxxxx\n");
  EXPECT_EQ(pieces[3], "end\n");

  // A line of exactly 16383 bytes: its LF comes as a piece of its own.
  EXPECT_EQ(Pieces(std::string(16383, 'y') + "\n"), (V{std::string(16383, 'y'), "\n"}));

  // A CR LF pair that straddles a piece end still becomes one LF.
  EXPECT_EQ(Pieces(std::string(16382, 'z') + "\r\n"), (V{std::string(16382, 'z') + "\n"}));
}

TEST(LoaderTest, CrLfAcrossReadChunks) {
  // The reader works in 64 KiB chunks: put a CR at the end of the first one.
  std::string bytes(65535, 'a');
  bytes += "\r\nb";
  V pieces = Pieces(bytes);
  ASSERT_GE(pieces.size(), 2u);
  EXPECT_EQ(pieces[pieces.size() - 2].back(), '\n');
  EXPECT_EQ(pieces.back(), "b");
  size_t total = 0;
  for (const std::string& piece : pieces) total += piece.size();
  EXPECT_EQ(total, 65535u + 2);
}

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

TEST(LoaderTest, LoadsADocument) {
  ScratchDir dir;
  WriteFile(dir / "in.xml", "<?xml version=\"1.0\"?>\r\n<JOBFile jobName=\"A\">\r\n</JOBFile>\r\n");
  CXmlNode* root = LoadTalvexFile(Str((dir / "in.xml").c_str()));
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->name == "JOBFile");
  delete root;
}

}  // namespace
