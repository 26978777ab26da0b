/*
 * Checks the talvex field readers (hex ids, numbers, counts and dates) against fixed texts. Each
 * reader looks at no more than a bounded prefix of its Str and falls back to zero or a caller's
 * default when nothing can be read there.
 */
#include "talvex/fields.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A "0x" prefix and leading blanks are accepted, and reading stops at the first byte that is not a
// hex digit. Text with no digits at all, empty text included, gives 0.
TEST(TalvexFieldsTest, HexIds) {
  EXPECT_EQ(talvex::ReadHexId(Str("1A"), talvex::kRecordLimit), 26u);
  EXPECT_EQ(talvex::ReadHexId(Str("10"), talvex::kPointIdLimit), 16u);
  EXPECT_EQ(talvex::ReadHexId(Str("0000001D"), talvex::kPointIdLimit), 29u);
  EXPECT_EQ(talvex::ReadHexId(Str("0x00ff zz"), talvex::kPointIdLimit), 255u);
  EXPECT_EQ(talvex::ReadHexId(Str("  ff zz"), talvex::kRecordLimit), 255u);
  EXPECT_EQ(talvex::ReadHexId(Str("xyz"), talvex::kRecordLimit), 0u);
  EXPECT_EQ(talvex::ReadHexId(Str(""), talvex::kRecordLimit), 0u);
}

// Only the first `limit` bytes of a text count, and never more than
// kRecordLimit of them.
TEST(TalvexFieldsTest, OnlyTheFirstBytesAreRead) {
  // The limit counts bytes from the start. With 98 blanks before "1A", a limit of 100 reaches both
  // digits (26), 99 reaches only "1" (1) and 98 reaches only blanks (0).
  std::string padded = std::string(98, ' ') + "1A";
  EXPECT_EQ(talvex::ReadHexId(Str(padded.c_str()), 100), 26u);
  EXPECT_EQ(talvex::ReadHexId(Str(padded.c_str()), 99), 1u);
  EXPECT_EQ(talvex::ReadHexId(Str(padded.c_str()), 98), 0u);
  std::string zeros(99, '0');
  // 99 zeros and then "01" make 101 bytes. The expectations require kPointIdLimit to stop before
  // the final 1 and kRecordLimit to reach it.
  EXPECT_EQ(talvex::ReadHexId(Str((zeros + "01").c_str()), talvex::kPointIdLimit), 0u);
  EXPECT_EQ(talvex::ReadHexId(Str((zeros + "01").c_str()), talvex::kRecordLimit), 1u);
  std::string blanks(200, ' ');
  EXPECT_EQ(talvex::ReadHexId(Str((blanks + "5").c_str()), talvex::kRecordLimit), 0u);
  // Even a limit of 1000 is cut down to kRecordLimit, so the "5" after 200 blanks is never seen.
  EXPECT_EQ(talvex::ReadHexId(Str((blanks + "5").c_str()), 1000), 0u);
  EXPECT_EQ(talvex::ScanNumber(Str((blanks + "3").c_str()), talvex::kRecordLimit, 7.0), 7.0);
  EXPECT_EQ(talvex::ScanCount(Str((blanks + "3").c_str()), talvex::kRecordLimit), 0u);
}

TEST(TalvexFieldsTest, NumbersAndCounts) {
  // Reading stops at the unit letter. When no number is found, the caller's default comes back
  // unchanged.
  EXPECT_EQ(talvex::ScanNumber(Str("1.562m"), talvex::kRecordLimit, 0.0), 1.562);
  EXPECT_EQ(talvex::ScanNumber(Str("-1e3"), talvex::kRecordLimit, 0.0), -1000.0);
  EXPECT_EQ(talvex::ScanNumber(Str("abc"), talvex::kRecordLimit, 7.0), 7.0);
  EXPECT_EQ(talvex::ScanNumber(Str(""), talvex::kRecordLimit, talvex::kNoValue), talvex::kNoValue);
  EXPECT_EQ(talvex::ReadNumber(Str("2.25m")), 2.25);
  EXPECT_EQ(talvex::ReadNumber(Str("abc")), 0.0);
  EXPECT_EQ(talvex::ScanCount(Str("2d"), talvex::kRecordLimit), 2u);
  EXPECT_EQ(talvex::ScanCount(Str("65536"), talvex::kRecordLimit), 65536u);
  // A minus sign is accepted and the value wraps to 32 bits, so "-1" reads as 0xFFFFFFFF.
  EXPECT_EQ(talvex::ScanCount(Str("-1"), talvex::kRecordLimit), 0xFFFFFFFFu);
  EXPECT_EQ(talvex::ScanCount(Str("x"), talvex::kRecordLimit), 0u);
  EXPECT_EQ(talvex::ScanCount(Str(""), talvex::kRecordLimit), 0u);
}

TEST(TalvexFieldsTest, Dates) {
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
    // The outputs are expected to stay zero in every case that fails, so partial results must not
    // leak.
    EXPECT_EQ(talvex::ScanDate(Str(c.text), 100, &year, &month, &day), c.read) << c.text;
    EXPECT_EQ(year, c.year) << c.text;
    EXPECT_EQ(month, c.month) << c.text;
    EXPECT_EQ(day, c.day) << c.text;
  }
  // The day cut off by the limit.
  int32_t year = 0, month = 0, day = 0;
  // A limit of 8 keeps "2002-08-", so the day is missing and the whole date fails.
  EXPECT_FALSE(talvex::ScanDate(Str("2002-08-23"), 8, &year, &month, &day));
}

}  // namespace
