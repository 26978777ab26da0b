#include "xml/xmlarena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Objects and texts of many sizes keep what was written into them, objects
// are aligned, and the heap taken stays close to what was asked for.
TEST(XmlArenaTest, ObjectsAndTextsKeepTheirBytes) {
  XmlArena arena;
  struct Taken {
    char* bytes;
    size_t size;
    char fill;
  };
  std::vector<Taken> objects;
  std::vector<std::pair<const char*, std::string>> texts;
  size_t asked = 0;
  for (int i = 0; i < 20000; ++i) {
    size_t size = 8 + static_cast<size_t>(i % 13) * 8;
    char* object = static_cast<char*>(arena.Allocate(size));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % alignof(void*), 0u);
    memset(object, 'a' + i % 26, size);
    objects.push_back({object, size, static_cast<char>('a' + i % 26)});
    std::string text(static_cast<size_t>(i % 37), static_cast<char>('A' + i % 26));
    texts.emplace_back(arena.Copy(text.data(), text.size()), text);
    asked += size + text.size() + 1;
  }
  for (const Taken& object : objects) {
    for (size_t k = 0; k < object.size; ++k) ASSERT_EQ(object.bytes[k], object.fill);
  }
  for (const auto& text : texts) EXPECT_STREQ(text.first, text.second.c_str());
  EXPECT_LT(arena.GetReserved(), asked + asked / 2 + (size_t{1} << 20));
}

// A request too large for a block gets a block of its own; the current
// block goes on serving small requests.
TEST(XmlArenaTest, LargeRequestsGetBlocksOfTheirOwn) {
  XmlArena arena;
  char* first = static_cast<char*>(arena.Allocate(16));
  size_t before = arena.GetReserved();
  std::string big(100000, 'x');
  const char* copy = arena.Copy(big.data(), big.size());
  EXPECT_EQ(std::string(copy), big);
  void* large = arena.Allocate(200000);
  memset(large, 1, 200000);
  char* second = static_cast<char*>(arena.Allocate(16));
  EXPECT_EQ(second, first + 16);
  EXPECT_GE(arena.GetReserved(), before + 300000);
  EXPECT_LT(arena.GetReserved(), before + 300100);
  // An empty text is a terminator of its own.
  EXPECT_STREQ(arena.Copy("ignored", 0), "");
}

// The front regions hold exactly the objects from Allocate, whatever else
// was taken between them (objects apart, texts, large ones among both).
TEST(XmlArenaTest, FrontRegionsHoldTheObjectsOfAllocate) {
  struct Object {
    uint64_t tag;
    uint64_t pad[4];
  };
  XmlArena arena;
  std::set<uint64_t> made;
  for (uint64_t i = 1; i <= 30000; ++i) {
    Object* object = static_cast<Object*>(arena.Allocate(sizeof(Object)));
    object->tag = i;
    made.insert(i);
    void* apart = arena.AllocateApart(24);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(apart) % alignof(void*), 0u);
    memset(apart, 0xEE, 24);
    arena.Copy("abc", i % 4);
    if (i % 5000 == 0) arena.Copy(std::string(300000, 'L').c_str(), 300000);
    if (i % 7000 == 0) memset(arena.AllocateApart(400000), 0xDD, 400000);
  }
  std::set<uint64_t> seen;
  arena.ForEachObjectRegion([&](char* start, char* end) {
    EXPECT_EQ((end - start) % static_cast<ptrdiff_t>(sizeof(Object)), 0);
    for (char* at = start; at < end; at += sizeof(Object)) {
      EXPECT_TRUE(seen.insert(reinterpret_cast<Object*>(at)->tag).second);
    }
  });
  EXPECT_EQ(seen, made);
}

}  // namespace

namespace {

// Reset keeps one block for what comes next and returns the rest: an arena
// that serves one record after another stays at the size of the largest.
TEST(XmlArenaTest, ResetKeepsOneBlockAndStartsAfresh) {
  XmlArena arena;
  size_t after_first = 0;
  for (int round = 0; round < 50; ++round) {
    char* object = static_cast<char*>(arena.Allocate(64));
    memset(object, 'o', 64);
    // Now and then a record far larger than a block, and one of many texts.
    if (round % 10 == 3) arena.Copy(std::string(300000, 't').data(), 300000);
    for (int i = 0; i < (round % 7) * 200; ++i) arena.Copy("some text", 9);
    int regions = 0;
    arena.ForEachObjectRegion([&](char* start, char* end) {
      ++regions;
      EXPECT_EQ(end - start, 64);
      EXPECT_EQ(*start, 'o');
    });
    EXPECT_EQ(regions, 1);
    arena.Reset();
    arena.ForEachObjectRegion([](char*, char*) { ADD_FAILURE() << "a region after Reset"; });
    if (round == 0) after_first = arena.GetReserved();
    // Only the block in use stays: at most the largest regular block.
    EXPECT_LE(arena.GetReserved(), size_t{1} << 20) << "round " << round;
  }
  EXPECT_GT(after_first, 0u);
  // A fresh arena resets to nothing.
  XmlArena empty;
  empty.Reset();
  EXPECT_EQ(empty.GetReserved(), 0u);
  EXPECT_EQ(std::string(empty.Copy("x", 1)), "x");
}

}  // namespace
