#include "q7/q7textindex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "q7/q7linelist.h"

namespace {

// A list of lines (which gives them their order); the index is fed its
// lines in another order.
struct Fixture {
  CQ7LineList list;
  std::vector<CQ7Line*> lines;

  CQ7Line* Add(int16_t kind, const char* blockId, const char* text) {
    CQ7Line* line = list.NewLine();
    line->SetLine(kind, blockId, text, "", 0.0, "", "", 0.0, "", "", 0.0, "", ' ');
    list.AddTail(line);
    lines.push_back(line);
    return line;
  }
};

CQ7Line* Find(const CQ7TextIndex& index, const char* blockId, const char* text, size_t cut,
              int16_t kind) {
  size_t length = std::min(strlen(text), cut);
  return index.Find(blockId, strlen(blockId), text, length, kind);
}

TEST(Q7TextIndexTest, FirstLineOfEachKeyWhateverTheOrderOfEntry) {
  Fixture f;
  CQ7Line* s30 = f.Add(30, "PI1", "          ST1 CONTROL");
  CQ7Line* s31 = f.Add(31, "PI1", "          ST1 OTHER");
  f.Add(30, "PI1", "          ST1 LATER");
  CQ7Line* other = f.Add(20, "PI1", "          ST1 CONTROL");
  CQ7Line* ti = f.Add(30, "TI", "          ST1");
  CQ7Line* full = f.Add(30, "PI12", "0123456789012345678901234567");

  CQ7TextIndex byKind(13, true);
  byKind.AddKind(30);
  byKind.AddKind(31);
  std::vector<CQ7Line*> reversed(f.lines.rbegin(), f.lines.rend());
  byKind.Enter(reversed.data(), reversed.size());
  byKind.Enter(s30);  // entering a line again changes nothing
  EXPECT_EQ(Find(byKind, "PI1", "          ST1 whatever", 13, 30), s30);
  EXPECT_EQ(Find(byKind, "PI1", "          ST1", 13, 31), s31);
  EXPECT_EQ(Find(byKind, "PI1", "          ST1", 13, 20), nullptr);  // kind not held
  EXPECT_EQ(Find(byKind, "TI", "          ST1", 13, 30), ti);
  EXPECT_EQ(Find(byKind, "PI", "          ST1", 13, 30), nullptr);
  EXPECT_EQ(Find(byKind, "PI1", "          st1", 13, 30), nullptr);
  EXPECT_EQ(Find(byKind, "PI1", "   ST1", 13, 30), nullptr);
  EXPECT_EQ(Find(byKind, "PI12", "0123456789012", 13, 30), full);  // fields filled to the end
  EXPECT_TRUE(byKind.Holds(31));
  EXPECT_FALSE(byKind.Holds(20));

  // Without kinds, every line is held and the kind is not compared.
  CQ7TextIndex whole(28, false);
  whole.Enter(reversed.data(), reversed.size());
  EXPECT_TRUE(whole.Holds(-5));
  EXPECT_EQ(Find(whole, "PI1", "          ST1 CONTROL", 28, 0), s30);
  EXPECT_EQ(Find(whole, "PI1", "          ST1 CONTROL", 28, 20), s30);
  EXPECT_EQ(Find(whole, "PI1", "          ST1", 28, 0), nullptr);
  EXPECT_NE(other, nullptr);

  whole.Clear();
  EXPECT_EQ(Find(whole, "PI1", "          ST1 CONTROL", 28, 0), nullptr);
  // An appended line waits for the next catch-up; Clear drops what waits,
  // and an index that is not complete ignores appended lines (its next
  // catch-up walks the list, here an empty one).
  whole.CatchUp(nullptr);
  whole.Appended(s30);
  EXPECT_EQ(Find(whole, "PI1", "          ST1 CONTROL", 28, 0), nullptr);
  whole.CatchUp(nullptr);
  EXPECT_EQ(Find(whole, "PI1", "          ST1 CONTROL", 28, 0), s30);
  whole.Appended(other);
  whole.Clear();
  whole.Appended(s30);
  whole.Inserted(s30);
  whole.CatchUp(nullptr);
  EXPECT_EQ(Find(whole, "PI1", "          ST1 CONTROL", 28, 0), nullptr);
}

// Many keys and repeats, entered in random batches, against a walk of the
// list.
TEST(Q7TextIndexTest, ManyLinesMatchAWalk) {
  Fixture f;
  std::mt19937 random(3);
  for (int i = 0; i < 20000; ++i) {
    std::string text = std::string(static_cast<size_t>(random() % 12), ' ') + "P" +
                       std::to_string(random() % 3000) + " CODE" + std::to_string(random() % 3);
    f.Add(static_cast<int16_t>(30 + random() % 3), random() % 10 ? "PI1" : "TI", text.c_str());
  }
  CQ7TextIndex index(13, true);
  index.AddKind(30);
  index.AddKind(32);
  // Hints past what memory can hold change nothing; one that fits is room
  // taken.
  index.Expect(std::numeric_limits<size_t>::max());
  index.Expect((size_t{1} << (sizeof(size_t) * 8 - 8)) + 1);
  index.Expect(f.lines.size() / 2);
  std::vector<CQ7Line*> shuffled = f.lines;
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  for (size_t at = 0; at < shuffled.size();) {
    size_t n = std::min<size_t>(shuffled.size() - at, random() % 100);
    index.Enter(shuffled.data() + at, n);
    at += n;
  }
  for (int i = 0; i < 3000; i += 7) {
    for (int spaces = 0; spaces < 12; spaces += 5) {
      std::string text = std::string(static_cast<size_t>(spaces), ' ') + "P" + std::to_string(i);
      for (int16_t kind : {int16_t{30}, int16_t{32}}) {
        const CQ7Line* first = nullptr;
        for (const CQ7Line* line : f.lines) {
          std::string cut = std::string(line->GetText().GetChars()).substr(0, 13);
          if (line->GetKind() == kind && cut == text.substr(0, 13) &&
              std::string(line->GetBlockId().GetChars()) == "PI1") {
            first = line;
            break;
          }
        }
        ASSERT_EQ(Find(index, "PI1", text.c_str(), 13, kind), first) << text << " " << kind;
      }
    }
  }
}

}  // namespace
