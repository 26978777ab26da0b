#include "text/piecelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Pieces(const std::string& bytes) {
  FILE* file = tmpfile();
  EXPECT_NE(file, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), file);
  rewind(file);
  PieceList pieces;
  EXPECT_TRUE(pieces.Read(file));
  fclose(file);
  std::vector<std::string> result;
  // A piece that the next continues is marked with a NUL at its end.
  for (int32_t i = 0; i < pieces.GetCount(); ++i) {
    result.emplace_back(pieces.Data(i), static_cast<size_t>(pieces.Length(i)));
    if (pieces.Continued(i)) result.back() += '\0';
  }
  return result;
}

using V = std::vector<std::string>;

TEST(PieceListTest, PiecesAreLinesWithCrLfTurnedIntoLf) {
  EXPECT_EQ(Pieces(""), V{});
  EXPECT_EQ(Pieces("a\nb\n"), (V{"a\n", "b\n"}));
  EXPECT_EQ(Pieces("a\r\nb"), (V{"a\n", "b"}));
  EXPECT_EQ(Pieces("a\rb\r\r\n"), (V{"a\rb\r\n"}));  // a lone CR stays
  EXPECT_EQ(Pieces("x\r"), (V{"x\r"}));
  EXPECT_EQ(Pieces("a\x1a"
                   "b\n"),
            (V{"a\x1a"
               "b\n"}));                                             // Ctrl-Z is an ordinary byte
  EXPECT_EQ(Pieces(std::string("ab\0cd\nef", 8)), (V{"ab", "ef"}));  // up to the first NUL
  EXPECT_EQ(Pieces(std::string("\0\n", 2)), (V{""}));
  EXPECT_EQ(Pieces("\n\n"), (V{"\n", "\n"}));
}

TEST(PieceListTest, LongLinesAreCutAt16383Bytes) {
  const std::string cut = std::string(16383, 'x') + '\0';
  V pieces = Pieces(std::string(16383 * 2 + 5, 'x') + "\nend\n");
  EXPECT_EQ(pieces, (V{cut, cut, "xxxxx\n", "end\n"}));
  // A line of exactly 16383 bytes: its LF comes as a piece of its own.
  EXPECT_EQ(Pieces(std::string(16383, 'y') + "\n"), (V{std::string(16383, 'y') + '\0', "\n"}));
  // A CR LF pair at the piece end still becomes one LF.
  EXPECT_EQ(Pieces(std::string(16382, 'z') + "\r\n"), (V{std::string(16382, 'z') + "\n"}));
  // Bytes after a NUL still count towards the piece's length.
  std::string with_nul = "ab" + std::string(1, '\0') + std::string(16390, 'q');
  EXPECT_EQ(Pieces(with_nul), (V{std::string("ab") + '\0', std::string(10, 'q')}));
}

TEST(PieceListTest, LargeInput) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += "<Line>" + std::to_string(i) + "</Line>\r\n";
  V pieces = Pieces(bytes);
  ASSERT_EQ(pieces.size(), 200000u);
  EXPECT_EQ(pieces[0], "<Line>0</Line>\n");
  EXPECT_EQ(pieces[199999], "<Line>199999</Line>\n");
}

}  // namespace
