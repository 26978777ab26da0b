/*
 * Checks how a CQ7Line renders as one Q7 record: "For Q7|Adr", an address five wide, a 3-byte
 * block identifier and 27-byte text, then three value blocks of code, value 14 wide and unit, each
 * 23 bytes with its bar, then the flag byte and CR LF. The tests cover the decimals each code and
 * unit choose, cut fields, wide addresses and values, blanked line-end bytes, equality with
 * snprintf over many values, what null arguments keep, and writing to a file.
 */
#include "q7/q7line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/q7rendered.h"
#include "support/testfiles.h"
#include "text/format.h"
#include "text/outputfile.h"

namespace {

// Collects the bytes a line would write, so tests compare strings without a file.
std::string Rendered(const CQ7Line& line) {
  std::string out;
  AppendRendered(line, &out);
  return out;
}

// A hidden value block: 22 blanks and the bar, 23 bytes.
const char kEmptyBlock[] = "                      |";

TEST(Q7LineTest, EmptyLineLayout) {
  CQ7Line line;
  std::string expected = std::string("For Q7|Adr     0|    ") + std::string(27, ' ') + "|" +
                         kEmptyBlock + kEmptyBlock + kEmptyBlock + " \r\n";
  EXPECT_EQ(Rendered(line), expected);
  // 17 bytes of prefix and address, plus 4 and 27 and a bar (49), plus three 23-byte blocks (118),
  // plus flag and CR LF, gives 121.
  EXPECT_EQ(expected.size(), 121u);
}

TEST(Q7LineTest, BlocksAndPrecisions) {
  struct Case {
    const char* code;
    double value;
    const char* unit;
    const char* printed;
  };
  // Decimals follow code and unit: 4 by default and for m, 5 for gon under Hz, 6 for code m
  // whatever the unit, 1 for the one-byte degree Celsius sign and for hPa.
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
    // The first block starts at byte 49; cutting off the two empty blocks (46) and "M\r\n" (3)
    // leaves it alone, e.g. 121 - 49 - 46 - 3 = 23.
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
  // The identifier is kept to 4 bytes and the text to 28, while the record shows only 3 and 27.
  EXPECT_EQ(std::string(line.GetBlockId().GetChars()), "ABCD");
  EXPECT_EQ(std::string(line.GetText().GetChars()), "0123456789012345678901234567");
  line.SetAddress(123456);
  std::string out = Rendered(line);
  // A six-digit address overflows the width of five by one byte, so every later column moves right
  // and the line is 122 bytes.
  EXPECT_EQ(out.substr(0, 50), "For Q7|Adr 123456|ABC 012345678901234567890123456|");
  EXPECT_EQ(out.size(), 122u);

  // 1e308 with six decimals is over 300 bytes and is written in full.
  line.SetLine(0, nullptr, nullptr, "m", 1e308, "", "", 0.0, "", "", 0.0, "", ' ');
  out = Rendered(line);
  std::string wide(Format("%.6f", 1e308).GetChars());
  ASSERT_EQ(wide.size(), 316u);
  EXPECT_EQ(out.substr(50, 3 + 316 + 6), "m  " + wide + "     |");
  // The value takes 316 bytes instead of 14, so the line grows by 302 from 122.
  EXPECT_EQ(out.size(), 122u + 316 - 14);
  // The flag is a blank here, so the line ends with two hidden blocks and " \r\n".
  EXPECT_EQ(out.substr(out.size() - 3 - 46), kEmptyBlock + std::string(kEmptyBlock) + " \r\n");
}

// CR and LF in any text field (a character reference can put them there)
// are written as blanks: the line keeps its 121 bytes and its columns.
TEST(Q7LineTest, LineEndBytesInTextsAreBlanks) {
  CQ7Line line;
  // Only CR and LF become blanks; the control bytes 0x01 and tab pass through. The code "\n" is
  // not empty, so the third block still shows, as a blank code; the empty second code hides its
  // block.
  line.SetLine(20, "P\r\n", "CP1\r\n9=99999.999\x01\t", "\rD", 12.5, "m\n\r", "", 0.0, "", "\n",
               1.0, "gon\r", 'M');
  line.SetAddress(3);
  EXPECT_EQ(Rendered(line),
            "For Q7|Adr     3|P   CP1  9=99999.999\x01\t         | D        12.5000 m   "
            "|" +
                std::string(kEmptyBlock) + "           1.0000 gon |M\r\n");
  EXPECT_EQ(Rendered(line).size(), 121u);
  EXPECT_EQ(std::string(line.GetText().GetChars()), "CP1\r\n9=99999.999\x01\t");  // kept as set
  // Anywhere in the text, up to its 27th byte.
  for (size_t at = 0; at < 27; ++at) {
    std::string text(27, 'a');
    text[at] = at % 2 ? '\r' : '\n';
    line.SetLine(20, nullptr, text.c_str(), "", 0.0, "", "", 0.0, "", "", 0.0, "", 'M');
    std::string shown(27, 'a');
    shown[at] = ' ';
    // The text starts at byte 21 (17 of prefix, 3 of identifier, one blank) and is followed by the
    // bar.
    EXPECT_EQ(Rendered(line).substr(21, 28), shown + "|") << at;
  }
}

// The line is built without printf for speed: it must give printf's bytes
// for every value, address and precision.
TEST(Q7LineTest, SameBytesAsPrintf) {
  // Signed zeros and infinities and NaNs of both signs, halves at the last decimal, the smallest
  // subnormal and the largest double.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                2.5e-5,
                                -2.5e-5,
                                0.00005,
                                0.000005,
                                1.25,
                                0.45,
                                1e15,
                                -1e15,
                                1e17,
                                123456789012.345678,
                                1e308,
                                -1e308,
                                1.7976931348623157e308,
                                5e-324,
                                99999.99995,
                                -99999.0,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN()};
  // A fixed seed keeps every run on the same values, so a failure repeats.
  std::mt19937_64 random(42);
  for (int i = 0; i < 20000; ++i) {
    double magnitude = std::pow(10.0, static_cast<double>(random() % 40) - 20.0);
    // Magnitudes from 1e-20 to 1e19, each scaled by a factor between -1 and 1 in steps of 1e-6.
    values.push_back((static_cast<double>(random() % 2000001) / 1000000.0 - 1.0) * magnitude);
  }
  // Values as survey jobs hold them (a few decimals), halves of the last
  // printed decimal (where the binary value decides the rounding), and
  // values around the largest that are printed without to_chars.
  const double scales[] = {1e1, 1e4, 1e5, 1e6, 1e3, 1e2};
  for (int i = 0; i < 40000; ++i) {
    double scale = scales[random() % 6];
    double whole = static_cast<double>(random() % 100000000000ull);
    values.push_back((random() % 2 ? 1 : -1) * whole / scale);
    values.push_back((whole + 0.5) / scale);
    values.push_back((static_cast<double>(random() % 1000) + 0.5) / scale);
    // One step below the half towards zero, so rounding must follow the binary value rather than
    // the decimal text.
    values.push_back(std::nextafter((whole + 0.5) / scale, 0.0));
  }
  for (double edge : {1e15, 1e14, 1e11, 1e10, 1e9, 9007199254740992.0}) {
    // About 146 values within a millionth of each edge, and each value divided by a million with
    // its sign flipped; 9007199254740992 is 2^53.
    for (double v = edge * 0.999999; v < edge * 1.000001; v += edge * 1.37e-8) {
      values.push_back(v);
      values.push_back(-v / 1e6);
    }
  }
  struct Unit {
    const char* code;
    const char* unit;
    int decimals;
  };
  // One unit per precision class, matching the decimals the block-layout cases show.
  const Unit units[] = {{"D", "m", 4},
                        {"Hz", "gon", 5},
                        {"T_",
                         "\xB0"
                         "C",
                         1},
                        {"m", "", 6}};
  // Negative and more-than-five-digit addresses widen the %5d field, so the line length varies
  // too.
  int32_t addresses[] = {0, 1, 99999, 100000, -5, 2147483647};
  size_t n = 0;
  for (double value : values) {
    // The unit cycles every 4 values and the address every 6, so over 12 values each unit meets
    // each address.
    const Unit& u = units[n % 4];
    int32_t address = addresses[n % 6];
    ++n;
    CQ7Line line;
    // The first block gets the value and the third its negation, with the second hidden.
    line.SetLine(20, "PI1", "NAME", u.code, value, u.unit, "", 0.0, "", u.code, -value, u.unit,
                 'M');
    line.SetAddress(address);
    // Two values of the largest magnitude take about 317 bytes each, well inside 1024.
    char expected[1024];
    snprintf(expected, sizeof expected,
             "For Q7|Adr %5d|%-3.3s %-27.27s|%-2.2s %14.*f %-4.4s|%s%-2.2s %14.*f %-4.4s|M\r\n",
             address, "PI1", "NAME", u.code, u.decimals, value, u.unit, kEmptyBlock, u.code,
             u.decimals, -value, u.unit);
    ASSERT_EQ(Rendered(line), expected) << value;
  }
}

TEST(Q7LineTest, SetLineKeepsNullTextsAndSetLineStrOverwrites) {
  CQ7Line line;
  line.SetLine(40, "TI", "TEXT", "A", 1.0, "m", "B", 2.0, "m", "C", 3.0, "m", 'I');
  line.SetRecordId(9);
  line.SetGridFlag(1);
  // Null texts keep the identifier, text, codes and units set before; values, kind and flag are
  // replaced.
  line.SetLine(41, nullptr, nullptr, nullptr, 4.0, nullptr, nullptr, 5.0, nullptr, nullptr, 6.0,
               nullptr, 'C');
  EXPECT_EQ(Rendered(line).substr(17),
            "TI  TEXT                       |A          4.0000 m   |B          5.0000 m   |"
            "C          6.0000 m   |C\r\n");
  EXPECT_EQ(line.GetKind(), 41);
  // The record id and grid flag are not touched by SetLine.
  EXPECT_EQ(line.GetRecordId(), 9);
  EXPECT_EQ(line.GetGridFlag(), 1);

  // Unlike SetLine, SetLineStr writes every text, so empty strings clear the old ones and hide the
  // first and third blocks.
  line.SetLineStr(42, Str("PI1"), Str(""), Str(""), 0.0, Str(""), Str("X"), 7.0, Str(""), Str(""),
                  0.0, Str(""), ' ');
  EXPECT_EQ(Rendered(line).substr(17),
            "PI1                            |                      |X          7.0000     |"
            "                      | \r\n");

  // The copy renders the same and carries the record id along.
  CQ7Line copy(line);
  EXPECT_EQ(Rendered(copy), Rendered(line));
  EXPECT_EQ(copy.GetRecordId(), 9);
}

TEST(Q7LineTest, WriteGoesToTheFile) {
  ScratchDir dir;
  CQ7Line line;
  line.SetLine(10, "TI", "Projekt    AB", "", 0.0, "", "", 0.0, "", "", 0.0, "", ' ');
  line.SetAddress(1);
  // With no file to write to, Write reports 0.
  EXPECT_EQ(line.Write(nullptr), 0);
  {
    OutputFile file(Str((dir / "line.q7").c_str()));
    EXPECT_EQ(line.Write(&file), 1);
    // The file is committed inside the block, so the read below sees the finished file.
    file.Commit();
  }
  EXPECT_EQ(ReadFile(dir / "line.q7"), Rendered(line));
}

}  // namespace
