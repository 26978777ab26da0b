/*
 * Tests CStation and CStationList. FindById hands out a copy, so changes to it reach the list only
 * through Replace, which overwrites the first station of the same ID. Both return 0 when the ID is
 * absent, and then change neither the list nor the output.
 */
#include "survey/station.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CStation* NewStation(uint32_t id, const char* name, double height) {
  CStation* station = new CStation;
  // Every station made here gets scale factor 1.0 and orientation correction 0.0, which the
  // assertions below rely on.
  station->Assign(id, name, height, 1.0, 0.0);
  return station;
}

TEST(StationTest, StartsEmpty) {
  CStation station;
  EXPECT_EQ(station.GetStationId(), 0u);
  EXPECT_TRUE(station.GetName() == "");
  EXPECT_EQ(station.GetTheodoliteHeight(), 0.0);
  EXPECT_EQ(station.GetScaleFactor(), 0.0);
  EXPECT_EQ(station.GetOrientationCorrection(), 0.0);
  EXPECT_EQ(station.GetNext(), nullptr);
}

TEST(StationListTest, FoundStationIsACopyUntilReplaced) {
  CStationList list;
  list.AddTail(NewStation(1, "STN1", 1.5));
  list.AddTail(NewStation(2, "STN2", 1.6));
  list.AddTail(NewStation(1, "LATER", 9.9));  // repeated ID: never found

  CStation copy;
  ASSERT_EQ(list.FindById(1, copy), 1);
  EXPECT_TRUE(copy.GetName() == "STN1");
  EXPECT_EQ(copy.GetTheodoliteHeight(), 1.5);
  EXPECT_EQ(copy.GetScaleFactor(), 1.0);
  // This changes only the copy; the next lookup shows the list is unaffected.
  copy.SetOrientationCorrection(0.0123);

  CStation again;
  ASSERT_EQ(list.FindById(1, again), 1);
  EXPECT_EQ(again.GetOrientationCorrection(), 0.0);

  // Replace finds the station by the copy's ID, 1 here, and writes all of the copy's values back.
  EXPECT_EQ(list.Replace(copy), 1);
  ASSERT_EQ(list.FindById(1, again), 1);
  EXPECT_EQ(again.GetOrientationCorrection(), 0.0123);
  EXPECT_TRUE(again.GetName() == "STN1");

  // Replace overwrites the first station of the ID in place: the order stays
  // and the repeated one keeps its values.
  std::vector<std::string> names;
  std::vector<double> corrections;
  for (const CStation* s = list.GetFirst(); s != nullptr; s = s->GetNext()) {
    names.push_back(s->GetName().GetChars());
    corrections.push_back(s->GetOrientationCorrection());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"STN1", "STN2", "LATER"}));
  EXPECT_EQ(corrections, (std::vector<double>{0.0123, 0.0, 0.0}));
}

TEST(StationListTest, MissingIdChangesNothing) {
  CStationList list;
  CStation out;
  out.Assign(5, "KEEP", 2.0, 3.0, 4.0);
  EXPECT_EQ(list.FindById(5, out), 0);
  // On an empty list, Replace returns 0 just as FindById does.
  EXPECT_EQ(list.Replace(out), 0);
  EXPECT_EQ(list.GetFirst(), nullptr);

  list.AddTail(NewStation(6, "SIX", 1.0));
  EXPECT_EQ(list.Replace(out), 0);
  EXPECT_EQ(list.FindById(5, out), 0);
  // After both misses, the output still holds everything Assign gave it, including the orientation
  // correction 4.0.
  EXPECT_TRUE(out.GetName() == "KEEP");
  EXPECT_EQ(out.GetOrientationCorrection(), 4.0);
  CStation six;
  ASSERT_EQ(list.FindById(6, six), 1);
  EXPECT_TRUE(six.GetName() == "SIX");
}

}  // namespace
