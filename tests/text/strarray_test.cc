/*
 * Checks that StrArray grows to the count it needs plus 16 and that RemoveAll brings its capacity
 * back to zero. It also checks that added entries are copies, which later changes to the source or
 * to a copy do not reach.
 */
#include "text/strarray.h"

#include <gtest/gtest.h>

namespace {

TEST(StrArrayTest, GrowsSixteenBeyondTheNeed) {
  StrArray array;
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetCapacity(), 0);
  array.RemoveAll();
  EXPECT_EQ(array.GetCapacity(), 0);

  for (int i = 0; i < 17; ++i) array.Add("x");
  // The first Add needs 1 slot and gets 1 + 16 = 17; the 18th needs 18 and gets 34.
  EXPECT_EQ(array.GetCapacity(), 17);
  array.Add("y");
  EXPECT_EQ(array.GetCapacity(), 34);
  EXPECT_EQ(array.GetCount(), 18);
  EXPECT_TRUE(array.ElementAt(17) == "y");
  array.RemoveAll();
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetCapacity(), 0);
}

TEST(StrArrayTest, EntriesAreCopies) {
  StrArray array;
  char buffer[] = "line";
  array.Add(buffer);
  array.Add(nullptr);
  buffer[0] = 'X';
  EXPECT_TRUE(array.ElementAt(0) == "line");
  EXPECT_TRUE(array.ElementAt(1) == "");
  Str copy = array.GetAt(0);
  copy += 's';
  EXPECT_TRUE(array.ElementAt(0) == "line");
}

}  // namespace
