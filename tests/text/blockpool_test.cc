#include "text/blockpool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "q7/q7line.h"
#include "support/q7rendered.h"

namespace {

std::string Rendered(const CQ7Line& line) {
  std::string out;
  AppendRendered(line, &out);
  return out;
}

TEST(BlockPoolTest, NewLinesAreEmptyDistinctAndKeepTheirContents) {
  BlockPool<CQ7Line> pool;
  const std::string empty = Rendered(CQ7Line());
  for (int round = 0; round < 2; ++round) {
    std::vector<CQ7Line*> lines;
    std::set<CQ7Line*> seen;
    // Far past the first blocks, which are small, into the second of the
    // large ones, which are laid out on large pages.
    for (int i = 0; i < 150000; ++i) {
      CQ7Line* line = pool.New();
      ASSERT_NE(line, nullptr);
      ASSERT_TRUE(seen.insert(line).second);
      ASSERT_EQ(reinterpret_cast<uintptr_t>(line) % alignof(CQ7Line), 0u);
      ASSERT_EQ(Rendered(*line), empty);
      ASSERT_EQ(line->GetNext(), nullptr);
      line->SetLine(static_cast<int16_t>(i), "PI1", std::to_string(i).c_str(), "X", i, "m", "", 0.0,
                    "", "", 0.0, "", 'M');
      lines.push_back(line);
    }
    // Filling one line touched no other.
    for (size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(lines[i]->GetKind(), static_cast<int16_t>(i));
      ASSERT_EQ(std::string(lines[i]->GetText().GetChars()), std::to_string(i));
    }
    pool.Release();
  }
}

// Release destroys exactly the objects handed out, in full and partly
// filled blocks, and the pool can be used again.
struct Counted {
  static int live;
  Counted() noexcept { ++live; }
  ~Counted() { --live; }
  char payload[40];
};
int Counted::live = 0;

TEST(BlockPoolTest, ReleaseDestroysWhatWasHandedOut) {
  {
    BlockPool<Counted> pool;
    for (int count : {0, 1, 32, 33, 5000, 450000}) {
      for (int i = 0; i < count; ++i) ASSERT_NE(pool.New(), nullptr);
      EXPECT_EQ(Counted::live, count);
      pool.Release();
      EXPECT_EQ(Counted::live, 0);
    }
    for (int i = 0; i < 100; ++i) pool.New();
  }
  EXPECT_EQ(Counted::live, 0);  // the pool's end releases too
}

}  // namespace
