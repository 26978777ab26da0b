#include "text/blockpool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <thread>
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

// Large blocks prepared by another thread while this one takes objects:
// nothing to prepare before the first large block or after Release; once
// a block is being prepared, parts until it is whole (then nothing until
// it is taken); and objects from prepared blocks are new, distinct and
// keep what is written into them.
struct Page {
  unsigned char bytes[1000];
};

TEST(BlockPoolThreadTest, PreparedBlocksServeTheNextObjects) {
  BlockPool<Page> pool;
  std::vector<Page*> pages;
  auto take = [&pool, &pages](size_t count) {
    for (size_t i = 0; i < count; ++i) {
      Page* page = pool.New();
      ASSERT_NE(page, nullptr);
      for (unsigned char byte : page->bytes) ASSERT_EQ(byte, 0);
      memset(page->bytes, static_cast<int>(pages.size() % 251), sizeof page->bytes);
      pages.push_back(page);
    }
  };
  for (int round = 0; round < 2; ++round) {
    EXPECT_FALSE(pool.PrepareNext());
    // Small blocks first: nothing to prepare until a large one is in use.
    while (!pool.PrepareNext()) take(1);
    int parts = 1;
    while (pool.PrepareNext()) ASSERT_LT(++parts, 1000);
    EXPECT_FALSE(pool.PrepareNext());  // the prepared block waits
    // From then on every block is a large one, the one prepared: at most
    // a block's objects are taken before the pool takes it and there is
    // something to prepare again.
    const size_t perBlock = (kLargePageSize > 0 ? kLargePageSize : size_t{1} << 19) / sizeof(Page);
    for (int block = 0; block < 6; ++block) {
      size_t taken = 0;
      while (!pool.PrepareNext()) {
        take(1);
        ASSERT_LE(++taken, perBlock + 1) << "block " << block;
      }
      while (pool.PrepareNext()) {
      }
    }

    std::atomic<bool> done{false};
    std::thread helper([&pool, &done] {
      while (!done.load()) pool.PrepareNext();
    });
    take(40000);  // several large blocks more, most of them prepared
    done.store(true);
    helper.join();
    std::set<Page*> distinct(pages.begin(), pages.end());
    EXPECT_EQ(distinct.size(), pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
      ASSERT_EQ(pages[i]->bytes[0], i % 251);
      ASSERT_EQ(pages[i]->bytes[sizeof pages[i]->bytes - 1], i % 251);
    }
    pool.Release();  // also frees the block prepared last, if any
    pages.clear();
  }
}

}  // namespace
