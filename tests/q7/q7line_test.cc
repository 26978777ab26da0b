#include "q7/q7line.h"

#include <gtest/gtest.h>

#include <string>

#include "support/testfiles.h"
#include "text/format.h"
#include "text/outputfile.h"

namespace {

std::string Rendered(const CQ7Line& line) {
  std::string out;
  line.Render(&out);
  return out;
}

const char kEmptyBlock[] = "                      |";

TEST(Q7LineTest, EmptyLineLayout) {
  CQ7Line line;
  std::string expected = std::string("For Q7|Adr     0|    ") + std::string(27, ' ') + "|" +
                         kEmptyBlock + kEmptyBlock + kEmptyBlock + " \r\n";
  EXPECT_EQ(Rendered(line), expected);
  EXPECT_EQ(expected.size(), 121u);
}

TEST(Q7LineTest, BlocksAndPrecisions) {
  struct Case {
    const char* code;
    double value;
    const char* unit;
    const char* printed;
  };
  const Case cases[] = {
      {"D", 123.456, "m", "D        123.4560 m   |"},
      {"Hz", 50.555555555, "gon", "Hz       50.55556 gon |"},
      {"m", 0.9996, "gon", "m        0.999600 gon |"},  // code "m" wins over "gon"
      {"m", 1.0, "", "m        1.000000     |"},
      {"T_", 12.5,
       "\xB0"
       "C",
       "T_           12.5 \xB0"
       "C  |"},
      {"T_", 54.5,
       "\xB0"
       "F",
       "T_        54.5000 \xB0"
       "F  |"},
      {"T_", 12.5,
       "\xC2\xB0"
       "C",
       "T_        12.5000 \xC2\xB0"
       "C |"},  // not the one-byte sign
      {"P", 1013.0, "hPa", "P          1013.0 hPa |"},
      {"P", 759.81, "Torr", "P        759.8100 Torr|"},
      {"th", -99999.0, "m", "th    -99999.0000 m   |"},
      {"X", 2.0, "", "X          2.0000     |"},
      {"Hz", 1.0, "GON", "Hz         1.0000 GON |"},     // case matters
      {"abc", 1.0, "abcde", "ab         1.0000 abcd|"},  // fields cut to 2 and 4
      {"", 5.0, "m", kEmptyBlock},                       // an empty code hides the block
  };
  for (const Case& c : cases) {
    CQ7Line line;
    line.SetLine(0, "PI1", "P", c.code, c.value, c.unit, "", 0.0, "", "", 0.0, "", 'M');
    std::string out = Rendered(line);
    EXPECT_EQ(out.substr(49, out.size() - 49 - 2 * 23 - 3), c.printed) << c.code << " " << c.unit;
  }
}

TEST(Q7LineTest, FullLineWithThreeBlocks) {
  CQ7Line line;
  line.SetLine(20, "PI1", "           12 A            ", "D", 123.456, "m", "Hz", 50.5555555556,
               "gon", "V1", 100.0, "gon", 'M');
  line.SetAddress(7);
  EXPECT_EQ(Rendered(line),
            "For Q7|Adr     7|PI1            12 A            |D        123.4560 m   |"
            "Hz       50.55556 gon |V1      100.00000 gon |M\r\n");
}

TEST(Q7LineTest, CutFieldsAndWideValues) {
  CQ7Line line;
  // 4 bytes of block identifier and 28 of text are stored; one less shows.
  line.SetLine(0, "ABCDEF", "0123456789012345678901234567890", "", 0.0, "", "", 0.0, "", "", 0.0,
               "", 'x');
  EXPECT_EQ(std::string(line.GetBlockId().GetChars()), "ABCD");
  EXPECT_EQ(std::string(line.GetText().GetChars()), "0123456789012345678901234567");
  line.SetAddress(123456);
  std::string out = Rendered(line);
  EXPECT_EQ(out.substr(0, 50), "For Q7|Adr 123456|ABC 012345678901234567890123456|");
  EXPECT_EQ(out.size(), 122u);

  // 1e308 with six decimals is over 300 bytes and is written in full.
  line.SetLine(0, nullptr, nullptr, "m", 1e308, "", "", 0.0, "", "", 0.0, "", ' ');
  out = Rendered(line);
  std::string wide(Format("%.6f", 1e308).GetChars());
  ASSERT_EQ(wide.size(), 316u);
  EXPECT_EQ(out.substr(50, 3 + 316 + 6), "m  " + wide + "     |");
  EXPECT_EQ(out.size(), 122u + 316 - 14);
  EXPECT_EQ(out.substr(out.size() - 3 - 46), kEmptyBlock + std::string(kEmptyBlock) + " \r\n");
}

TEST(Q7LineTest, SetLineKeepsNullTextsAndSetLineStrOverwrites) {
  CQ7Line line;
  line.SetLine(40, "TI", "TEXT", "A", 1.0, "m", "B", 2.0, "m", "C", 3.0, "m", 'I');
  line.SetRecordId(9);
  line.SetGridFlag(1);
  line.SetLine(41, nullptr, nullptr, nullptr, 4.0, nullptr, nullptr, 5.0, nullptr, nullptr, 6.0,
               nullptr, 'C');
  EXPECT_EQ(Rendered(line).substr(17),
            "TI  TEXT                       |A          4.0000 m   |B          5.0000 m   |"
            "C          6.0000 m   |C\r\n");
  EXPECT_EQ(line.GetKind(), 41);
  EXPECT_EQ(line.GetRecordId(), 9);
  EXPECT_EQ(line.GetGridFlag(), 1);

  line.SetLineStr(42, Str("PI1"), Str(""), Str(""), 0.0, Str(""), Str("X"), 7.0, Str(""), Str(""),
                  0.0, Str(""), ' ');
  EXPECT_EQ(Rendered(line).substr(17),
            "PI1                            |                      |X          7.0000     |"
            "                      | \r\n");

  CQ7Line copy(line);
  EXPECT_EQ(Rendered(copy), Rendered(line));
  EXPECT_EQ(copy.GetRecordId(), 9);
}

TEST(Q7LineTest, WriteGoesToTheFile) {
  ScratchDir dir;
  CQ7Line line;
  line.SetLine(10, "TI", "Projekt    AB", "", 0.0, "", "", 0.0, "", "", 0.0, "", ' ');
  line.SetAddress(1);
  EXPECT_EQ(line.Write(nullptr), 0);
  {
    OutputFile file(Str((dir / "line.q7").c_str()));
    EXPECT_EQ(line.Write(&file), 1);
    file.Commit();
  }
  EXPECT_EQ(ReadFile(dir / "line.q7"), Rendered(line));
}

}  // namespace
