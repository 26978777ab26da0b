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
  }
}

}  // namespace
