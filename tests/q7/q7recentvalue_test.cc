/*
 * Runs the same checks on Q7RecentValue using the talvex scanning functions and their limits
 * kRecordLimit and kPointIdLimit: a repeated text is read once, a different text is read and
 * replaces the one kept, and overlong texts are read every time without displacing it.
 */
#include "q7/q7recentvalue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Q7RecentValueTest, RecentValueReadsARepeatedTextOnce) {
  Q7RecentValue<double> recent;
  int reads = 0;
  auto read = [&reads](const Str& text) {
    ++reads;
    // The default of 0.0 is the value expected for the empty text below.
    return talvex::ScanNumber(text, talvex::kRecordLimit, 0.0);
  };
  EXPECT_EQ(recent.Get(Str("1.5"), read), 1.5);
  EXPECT_EQ(recent.Get(Str("1.5"), read), 1.5);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(recent.Get(Str("1.50"), read), 1.5);  // the same value, another text
  EXPECT_EQ(recent.Get(Str("1.5"), read), 1.5);
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(recent.Get(Str(""), read), 0.0);
  EXPECT_EQ(recent.Get(Str(""), read), 0.0);
  EXPECT_EQ(reads, 4);
  // Texts too long to keep are read every time, and still right.
  std::string longText = "2." + std::string(40, '5');
  double longValue = talvex::ScanNumber(Str(longText.c_str()), talvex::kRecordLimit, 0.0);
  EXPECT_EQ(recent.Get(Str(longText.c_str()), read), longValue);
  EXPECT_EQ(recent.Get(Str(longText.c_str()), read), longValue);
  EXPECT_EQ(reads, 6);
  EXPECT_EQ(recent.Get(Str(""), read), 0.0);  // the long texts displaced nothing
  EXPECT_EQ(reads, 6);

  Q7RecentValue<uint32_t> ids;
  // IDs are read within kPointIdLimit; "00000007" and "00000008" differ only in their last byte,
  // yet they must give distinct values.
  auto readId = [](const Str& text) { return talvex::ReadHexId(text, talvex::kPointIdLimit); };
  EXPECT_EQ(ids.Get(Str("00000007"), readId), 7u);
  EXPECT_EQ(ids.Get(Str("00000008"), readId), 8u);
  EXPECT_EQ(ids.Get(Str("00000008"), readId), 8u);
}

}  // namespace
