/*
 * Tests CAtmosRecList::FindById. When the ID is present, it copies the first record with that ID
 * into the output and returns 1. When it is absent, it returns 0 and leaves the output as it was.
 */
#include "survey/atmosrec.h"

#include <gtest/gtest.h>

namespace {

CAtmosRec* NewRecord(uint32_t id, double temperature, double pressure, double ppm) {
  CAtmosRec* record = new CAtmosRec;
  record->Set(id, temperature, pressure, ppm);
  return record;
}

TEST(AtmosRecListTest, FindsTheFirstRecordOfAnId) {
  CAtmosRecList list;
  CAtmosRec out;
  out.Set(3, 1.0, 2.0, 3.0);
  EXPECT_EQ(list.FindById(3, out), 0);
  EXPECT_EQ(out.GetPpm(), 3.0);

  list.AddTail(NewRecord(3, 20.0, 1013.25, 4.5));
  list.AddTail(NewRecord(4, 10.0, 990.0, -2.0));
  // Has the same ID as the first record, yet the lookups below must still return the earlier
  // record's values.
  list.AddTail(NewRecord(3, 99.0, 99.0, 99.0));
  ASSERT_EQ(list.FindById(3, out), 1);
  EXPECT_EQ(out.GetAtmosphereId(), 3u);
  EXPECT_EQ(out.GetTemperature(), 20.0);
  EXPECT_EQ(out.GetPressure(), 1013.25);
  EXPECT_EQ(out.GetPpm(), 4.5);
  ASSERT_EQ(list.FindById(4, out), 1);
  EXPECT_EQ(out.GetPpm(), -2.0);
  EXPECT_EQ(list.FindById(5, out), 0);
  // The failed lookup left out holding record 4 from the call before it.
  EXPECT_EQ(out.GetAtmosphereId(), 4u);
}

}  // namespace
