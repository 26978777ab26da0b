/*
 * Checks the text readers. IDs are read as hexadecimal within a byte limit, numbers and counts
 * from a leading prefix, and dates as year-month-day. Q7RecentValue keeps the last short text it
 * read, so the same text repeated right after is not parsed again.
 */
#include "q7/q7read.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Q7ReadTest, IdsCountsAndNumbers) {
  // Hexadecimal: "1A" gives 26 and "10" gives 16; "0x" is accepted and reading stops at the blank,
  // so "0x00ff zz" gives 255; text with no digit gives 0.
  EXPECT_EQ(Q7ReadId(Str("1A"), 100), 26u);
  EXPECT_EQ(Q7ReadId(Str("10"), 100), 16u);
  EXPECT_EQ(Q7ReadId(Str("0x00ff zz"), 100), 255u);
  EXPECT_EQ(Q7ReadId(Str("zz"), 100), 0u);
  EXPECT_EQ(Q7ReadId(Str(""), 100), 0u);
  // Only the first `limit` bytes are read.
  std::string padded = std::string(98, ' ') + "1A";
  EXPECT_EQ(Q7ReadId(Str(padded.c_str()), 100), 26u);
  EXPECT_EQ(Q7ReadId(Str(padded.c_str()), 99), 1u);
  EXPECT_EQ(Q7ReadId(Str(padded.c_str()), 98), 0u);

  EXPECT_EQ(Q7ScanNumber(Str("1.562m"), 200), 1.562);
  EXPECT_EQ(Q7ScanNumber(Str("x"), 200), 0.0);
  EXPECT_EQ(Q7ScanNumber(Str("-1e3"), 200), -1000.0);
  EXPECT_EQ(Q7ScanCount(Str("2d"), 200), 2u);
  // A negative count wraps as an unsigned 32-bit value, so "-1" gives 0xFFFFFFFF.
  EXPECT_EQ(Q7ScanCount(Str("-1"), 200), 0xFFFFFFFFu);
  EXPECT_EQ(Q7ScanCount(Str(""), 200), 0u);
}

TEST(Q7ReadTest, Dates) {
  struct Case {
    const char* text;
    bool read;
    int32_t year, month, day;
  };
  const Case cases[] = {
      {"2002-08-23T10:15:00", true, 2002, 8, 23},
      {"2002-8-3", true, 2002, 8, 3},
      {" 2002- 8- 3", true, 2002, 8, 3},  // blanks before a number are skipped
      {"2002 -8-3", false, 0, 0, 0},      // but not before a '-'
      {"2002-08", false, 0, 0, 0},
      {"2002/08/23", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t year = 0, month = 0, day = 0;
    // The cases that fail expect year, month and day all to be 0 afterwards.
    EXPECT_EQ(Q7ScanDate(Str(c.text), 100, &year, &month, &day), c.read) << c.text;
    EXPECT_EQ(year, c.year) << c.text;
    EXPECT_EQ(month, c.month) << c.text;
    EXPECT_EQ(day, c.day) << c.text;
  }
}

TEST(Q7ReadTest, RecentValueReadsARepeatedTextOnce) {
  Q7RecentValue<double> recent;
  int reads = 0;
  auto read = [&reads](const Str& text) {
    ++reads;
    return Q7ScanNumber(text, 200);
  };
  EXPECT_EQ(recent.Get(Str("1.5"), read), 1.5);
  EXPECT_EQ(recent.Get(Str("1.5"), read), 1.5);
  EXPECT_EQ(reads, 1);
  // "1.50" is a different text from "1.5", so it is read again, and it then displaces "1.5", which
  // needs a third read.
  EXPECT_EQ(recent.Get(Str("1.50"), read), 1.5);  // the same value, another text
  EXPECT_EQ(recent.Get(Str("1.5"), read), 1.5);
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(recent.Get(Str(""), read), 0.0);
  EXPECT_EQ(recent.Get(Str(""), read), 0.0);
  EXPECT_EQ(reads, 4);
  // Texts too long to keep are read every time, and still right.
  std::string longText = "2." + std::string(40, '5');
  double longValue = Q7ScanNumber(Str(longText.c_str()), 200);
  EXPECT_EQ(recent.Get(Str(longText.c_str()), read), longValue);
  EXPECT_EQ(recent.Get(Str(longText.c_str()), read), longValue);
  EXPECT_EQ(reads, 6);
  // The empty text held from before is still there after the long texts, so no read is needed.
  EXPECT_EQ(recent.Get(Str(""), read), 0.0);  // the long texts displaced nothing
  EXPECT_EQ(reads, 6);

  Q7RecentValue<uint32_t> ids;
  auto readId = [](const Str& text) { return Q7ReadId(text, 100); };
  // The two IDs differ only in the last byte and still give 7 and 8.
  EXPECT_EQ(ids.Get(Str("00000007"), readId), 7u);
  EXPECT_EQ(ids.Get(Str("00000008"), readId), 8u);
  EXPECT_EQ(ids.Get(Str("00000008"), readId), 8u);
}

}  // namespace
