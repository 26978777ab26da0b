/*
 * Checks the 27-byte point label: the name right-aligned in 13 bytes, a blank, then the code
 * left-aligned in 13, each cut to its first 13 bytes. The station label must be the label's first
 * 13 bytes. Writing into a buffer, or writing the name part and then completing it with the code,
 * must give the same bytes.
 */
#include "q7/q7label.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Q7LabelTest, PointAndStationLabels) {
  struct Case {
    const char* name;
    const char* code;
    const char* label;
  };
  const Case cases[] = {
      {"12", "A", "           12 A            "},
      {"", "", "                           "},
      {"ABCDEFGHIJKLMNOPQRST", "abcdefghijklmnopqrst", "ABCDEFGHIJKLM abcdefghijklm"},
      {"ABCDEFGHIJKLM", "abcdefghijklm", "ABCDEFGHIJKLM abcdefghijklm"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(Q7PointLabel(Str(c.name), Str(c.code)).GetChars()), c.label) << c.name;
    EXPECT_EQ(std::string(Q7StationLabel(Str(c.name)).GetChars()), std::string(c.label, 13))
        << c.name;
    char written[kQ7PointLabelSize + 1];
    Q7WritePointLabel(Str(c.name), Str(c.code), written);
    EXPECT_EQ(std::string(written), c.label) << c.name;
    char part[kQ7NamePart];
    Q7WriteNamePart(Str(c.name), part);
    char completed[kQ7PointLabelSize + 1];
    Q7CompletePointLabel(part, Str(c.code), completed);
    EXPECT_EQ(std::string(completed), c.label) << c.name;
  }
}

}  // namespace
