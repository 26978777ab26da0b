#include "vorn/vornline.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

std::string Rendered(int32_t label, const Str& text) {
  CVornLine line;
  line.SetLine(label, text);
  char buffer[CVornLine::kMaxRendered];
  return std::string(buffer, line.Render(buffer));
}

TEST(VornLineTest, StartsEmpty) {
  CVornLine line;
  EXPECT_EQ(line.GetLabel(), 0);
  EXPECT_STREQ(line.GetText(), "");
  EXPECT_EQ(line.GetNext(), nullptr);
  EXPECT_EQ(line.GetPrev(), nullptr);
  EXPECT_EQ(line.Write(nullptr), 0);
}

TEST(VornLineTest, Layout) {
  const std::string hundred(100, 'x');
  struct Case {
    int32_t label;
    std::string text;
    std::string bytes;
  } cases[] = {
      {50, "JOB1", "50=JOB1\r\n"},
      {52, "", "52=\r\n"},
      {0, "Sf:1.000000", "0=Sf:1.000000\r\n"},
      {5, " a=b ", "5= a=b \r\n"},                        // written unchanged
      {1, "123456789012345", "1=123456789012345\r\n"},    // kept in the line itself
      {1, "1234567890123456", "1=1234567890123456\r\n"},  // the shortest kept apart
      {7, hundred, "7=" + hundred + "\r\n"},
      {7, hundred + "yz", "7=" + hundred + "\r\n"},  // cut to the field
      {-12, "n", "-12=n\r\n"},
      // CR and LF (from character references) never split the line: each
      // is a blank; other control bytes stay.
      {9, "CP1\r\n9=99999.999", "9=CP1  9=99999.999\r\n"},
      {9, "\n\t\x01\r" + hundred, "9= \t\x01 " + hundred.substr(4) + "\r\n"},
      {INT_MIN, "", "-2147483648=\r\n"},
      {INT_MAX, "", "2147483647=\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rendered(c.label, c.text.c_str()), c.bytes) << c.label;
  }
}

TEST(VornLineTest, SetLineReplacesTheWholeText) {
  CVornLine line;
  line.SetLine(5, "LONGER NAME");
  line.SetLine(6, "A NAME TOO LONG FOR THE LINE ITSELF");
  EXPECT_STREQ(line.GetText(), "A NAME TOO LONG FOR THE LINE ITSELF");
  line.SetLine(6, "ANOTHER NAME TOO LONG FOR THE LINE ITSELF");
  EXPECT_STREQ(line.GetText(), "ANOTHER NAME TOO LONG FOR THE LINE ITSELF");
  line.SetLine(4, "AB");
  EXPECT_EQ(line.GetLabel(), 4);
  EXPECT_STREQ(line.GetText(), "AB");
  char buffer[CVornLine::kMaxRendered];
  EXPECT_EQ(std::string(buffer, line.Render(buffer)), "4=AB\r\n");
}

// The text ends at its first NUL, in the line itself and apart; bytes left
// behind by a longer text (a CR here) are never written.
TEST(VornLineTest, TextEndsAtItsFirstNul) {
  const char shortBytes[] = "AB\0CD";
  const char longBytes[] = "ABCDEFGHIJKLMNOPQRS\0TUV";
  EXPECT_EQ(Rendered(3, Str::Borrow(shortBytes, 5, 6)), "3=AB\r\n");
  EXPECT_EQ(Rendered(3, Str::Borrow(longBytes, 23, 24)), "3=ABCDEFGHIJKLMNOPQRS\r\n");
  CVornLine line;
  line.SetLine(2, "ABCDEF\r\nGHIJKL");
  line.SetLine(2, "AB");
  char buffer[CVornLine::kMaxRendered];
  EXPECT_EQ(std::string(buffer, line.Render(buffer)), "2=AB\r\n");
}

}  // namespace
