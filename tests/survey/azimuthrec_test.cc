/*
 * Tests CAzimuthRecList::Find, which matches a source and point name pair with case folding for
 * ASCII letters only. It copies the first match into the output and returns 1, or returns 0 and
 * leaves the output untouched.
 */
#include "survey/azimuthrec.h"

#include <gtest/gtest.h>

namespace {

CAzimuthRec* NewRecord(const char* source, const char* point, double azimuth) {
  CAzimuthRec* record = new CAzimuthRec;
  record->Set(source, point, azimuth);
  return record;
}

TEST(AzimuthRecListTest, MatchesBothNamesIgnoringAsciiCase) {
  CAzimuthRecList list;
  list.AddTail(NewRecord("STN1", "BS1", 10.0));
  list.AddTail(NewRecord("stn1", "bs1", 20.0));  // same pair: never found
  list.AddTail(NewRecord("STN1", "BS2", 30.0));
  list.AddTail(NewRecord("\xC4x", "P", 40.0));

  CAzimuthRec out;
  ASSERT_EQ(list.Find("stn1", "Bs1", out), 1);
  EXPECT_TRUE(out.GetSourcePoint() == "STN1");
  EXPECT_TRUE(out.GetPointName() == "BS1");
  EXPECT_EQ(out.GetAzimuth(), 10.0);
  ASSERT_EQ(list.Find("STN1", "bs2", out), 1);
  EXPECT_EQ(out.GetAzimuth(), 30.0);
  // Only ASCII letters fold; other bytes compare exactly.
  ASSERT_EQ(list.Find("\xC4X", "p", out), 1);
  EXPECT_EQ(out.GetAzimuth(), 40.0);
  // The two first bytes differ by the same bit as an ASCII case pair, but they lie outside ASCII,
  // so they do not match.
  EXPECT_EQ(list.Find("\xE4x", "P", out), 0);
}

TEST(AzimuthRecListTest, NamesArePairedNotJoined) {
  CAzimuthRecList list;
  list.AddTail(NewRecord("AB", "C", 1.0));
  CAzimuthRec out;
  out.Set("keep", "me", 5.0);
  // "A"+"BC" and "AB"+"C" join to the same text, yet neither matches, because each name is
  // compared on its own.
  EXPECT_EQ(list.Find("A", "BC", out), 0);
  EXPECT_EQ(list.Find("AB", "", out), 0);
  EXPECT_EQ(list.Find("C", "AB", out), 0);
  EXPECT_TRUE(out.GetSourcePoint() == "keep");
  EXPECT_EQ(out.GetAzimuth(), 5.0);

  // Empty names are valid keys and match each other.
  list.AddTail(NewRecord("", "", 2.0));
  ASSERT_EQ(list.Find("", "", out), 1);
  EXPECT_EQ(out.GetAzimuth(), 2.0);
}

}  // namespace
