#include "q7/q7kindindex.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

TEST(Q7KindIndexTest, LastLineOfEachKind) {
  CQ7KindIndex index;
  EXPECT_EQ(index.Last(10), nullptr);
  std::vector<std::unique_ptr<CQ7Line>> lines;
  std::map<int16_t, CQ7Line*> model;
  // Kinds of every sign and size, enough of them that the array grows
  // several times, and lines of one kind replacing each other.
  for (int round = 0; round < 3; ++round) {
    for (int k = -32768; k <= 32767; k += 331) {
      int16_t kind = static_cast<int16_t>(k);
      lines.emplace_back(new CQ7Line());
      lines.back()->SetLine(kind, "TI", "", "", 0.0, "", "", 0.0, "", "", 0.0, "", ' ');
      index.Set(lines.back().get());
      model[kind] = lines.back().get();
    }
  }
  for (int k = -32768; k <= 32767; ++k) {
    int16_t kind = static_cast<int16_t>(k);
    auto found = model.find(kind);
    ASSERT_EQ(index.Last(kind), found == model.end() ? nullptr : found->second) << k;
  }
  index.Clear();
  for (const auto& entry : model) EXPECT_EQ(index.Last(entry.first), nullptr);
  index.Set(lines.front().get());
  EXPECT_EQ(index.Last(lines.front()->GetKind()), lines.front().get());
}

}  // namespace
