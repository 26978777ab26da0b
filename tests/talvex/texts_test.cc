#include "talvex/texts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// TextIs tells what strcmp tells, for texts shorter than the word, equal to
// it, longer, and agreeing with it up to a byte; owned and borrowed alike.
TEST(TextsTest, TextIsAsStrcmpTellsIt) {
  const char* texts[] = {"", "N", "Norma", "Normal", "Normal ", "Normals", "normal", "Xormal"};
  for (const char* text : texts) {
    bool expected = strcmp(text, "Normal") == 0;
    EXPECT_EQ(talvex::TextIs(Str(text), "Normal"), expected) << text;
    int32_t length = static_cast<int32_t>(strlen(text));
    EXPECT_EQ(talvex::TextIs(Str::Borrow(text, length, length + 1), "Normal"), expected) << text;
  }
  EXPECT_TRUE(talvex::TextIs(Str(""), ""));
  EXPECT_FALSE(talvex::TextIs(Str("x"), ""));
}

}  // namespace
