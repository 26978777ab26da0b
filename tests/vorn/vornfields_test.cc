/*
 * Checks the field readers. ReadHexId reads a hexadecimal ID after leading blanks up to the first
 * other byte, gives 0 when it finds no digit, and reads no further than the limit passed.
 * ScanNumber falls back to its default when no number is found, ReadNumber falls back to 0, and
 * ScanCount reads a whole count.
 */
#include "vorn/vornfields.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VornFieldsTest, HexIds) {
  EXPECT_EQ(vorn::ReadHexId("1A", vorn::kRecordLimit), 26u);
  EXPECT_EQ(vorn::ReadHexId("10", vorn::kRecordLimit), 16u);
  EXPECT_EQ(vorn::ReadHexId("0000001D", vorn::kPointIdLimit), 29u);
  EXPECT_EQ(vorn::ReadHexId("  ff zz", vorn::kRecordLimit), 255u);
  EXPECT_EQ(vorn::ReadHexId("xyz", vorn::kRecordLimit), 0u);
  EXPECT_EQ(vorn::ReadHexId("", vorn::kRecordLimit), 0u);
  // Only the first bytes of a text count: digits beyond the limit are cut.
  std::string zeros(99, '0');
  // With kPointIdLimit, 100 bytes are read, so the trailing 1 counts here but not after one more
  // zero. kRecordLimit reaches further, yet not past 200 blanks.
  EXPECT_EQ(vorn::ReadHexId((zeros + "1").c_str(), vorn::kPointIdLimit), 1u);
  EXPECT_EQ(vorn::ReadHexId((zeros + "01").c_str(), vorn::kPointIdLimit), 0u);
  EXPECT_EQ(vorn::ReadHexId((zeros + "01").c_str(), vorn::kRecordLimit), 1u);
  std::string blanks(200, ' ');
  EXPECT_EQ(vorn::ReadHexId((blanks + "5").c_str(), vorn::kRecordLimit), 0u);
}

TEST(VornFieldsTest, Numbers) {
  EXPECT_EQ(vorn::ScanNumber("1.5", 7.0), 1.5);
  EXPECT_EQ(vorn::ScanNumber("abc", 7.0), 7.0);
  EXPECT_EQ(vorn::ScanNumber("", 7.0), 7.0);
  EXPECT_EQ(vorn::ScanNumber((std::string(200, ' ') + "3").c_str(), 7.0), 7.0);
  EXPECT_EQ(vorn::ReadNumber("2.25m"), 2.25);
  EXPECT_EQ(vorn::ReadNumber("abc"), 0.0);
  EXPECT_EQ(vorn::ScanCount("2"), 2u);
  EXPECT_EQ(vorn::ScanCount("x"), 0u);
  EXPECT_EQ(vorn::ScanCount("65536"), 65536u);
}

}  // namespace
