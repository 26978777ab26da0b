/*
 * Tests CTargetList. AddTail appends in order. FindById copies the first target of an ID into the
 * output, unlinked from the list, or returns 0 without touching the output. RemoveAll empties the
 * list, which can then be used again.
 */
#include "survey/target.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CTarget* NewTarget(uint32_t id, double constant, double offset) {
  CTarget* target = new CTarget;
  target->Set(id, constant, offset);
  return target;
}

TEST(TargetListTest, EmptyListFindsNothingAndLeavesTheOutputAlone) {
  CTargetList list;
  CTarget out;
  out.Set(7, 1.5, 2.5);
  EXPECT_EQ(list.FindById(7, out), 0);
  EXPECT_EQ(out.GetTargetId(), 7u);
  EXPECT_EQ(out.GetPrismConstant(), 1.5);
  EXPECT_EQ(out.GetPrismOffset(), 2.5);
}

TEST(TargetListTest, KeepsOrderAndTheFirstOfARepeatedIdWins) {
  CTargetList list;
  // AddTail reports success with 1.
  EXPECT_EQ(list.AddTail(NewTarget(0x1A, -0.03, 0.1)), 1);
  list.AddTail(NewTarget(0x10, 0.0, 0.0));
  list.AddTail(NewTarget(0x1A, 0.5, 0.7));  // repeated ID: never found

  CTarget out;
  ASSERT_EQ(list.FindById(0x1A, out), 1);
  EXPECT_EQ(out.GetPrismConstant(), -0.03);
  EXPECT_EQ(out.GetPrismOffset(), 0.1);
  EXPECT_EQ(out.GetNext(), nullptr);  // a copy is not linked into the list
  // 0x11 lies between the stored IDs 0x10 and 0x1A and is not found.
  EXPECT_EQ(list.FindById(0x11, out), 0);

  std::vector<double> constants;
  for (const CTarget* t = list.GetFirst(); t != nullptr; t = t->GetNext()) {
    constants.push_back(t->GetPrismConstant());
  }
  // Iterating shows all three targets in insertion order, including the repeated ID that lookups
  // never reach.
  EXPECT_EQ(constants, (std::vector<double>{-0.03, 0.0, 0.5}));

  list.RemoveAll();
  EXPECT_EQ(list.GetFirst(), nullptr);
  EXPECT_EQ(list.FindById(0x1A, out), 0);
  list.AddTail(NewTarget(0x1A, 9.0, 0.0));  // usable again after RemoveAll
  ASSERT_EQ(list.FindById(0x1A, out), 1);
  EXPECT_EQ(out.GetPrismConstant(), 9.0);
}

TEST(TargetListTest, ManyTargetsAreAllFound) {
  CTargetList list;
  for (uint32_t id = 0; id < 20000; ++id) list.AddTail(NewTarget(id, id * 0.5, 0.0));
  CTarget out;
  // Checks IDs 0, 997, ..., 19940, which are 21 lookups spread over the list, each expecting the
  // constant id * 0.5 it was stored with.
  for (uint32_t id = 0; id < 20000; id += 997) {
    ASSERT_EQ(list.FindById(id, out), 1);
    EXPECT_EQ(out.GetPrismConstant(), id * 0.5);
  }
  // The largest uint32_t ID was never added.
  EXPECT_EQ(list.FindById(0xFFFFFFFFu, out), 0);
}

}  // namespace
