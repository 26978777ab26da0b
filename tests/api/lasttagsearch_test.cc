#include "api/lasttagsearch.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/testfiles.h"

namespace {

bool NameByte(char c) {
  return isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

// The search done the plain way: every place from the end of the text.
int64_t Expected(const std::string& text, const std::string& name, const std::string& stop) {
  auto tag_at = [&](size_t at, const std::string& tag) {
    return text.compare(at, tag.size(), tag) == 0 &&
           (at + tag.size() == text.size() || !NameByte(text[at + tag.size()]));
  };
  for (size_t at = text.size(); at-- > 0;) {
    if (tag_at(at, "<" + name)) return static_cast<int64_t>(at);
    if (tag_at(at, "<" + stop)) return -1;
  }
  return -1;
}

// Runs the search with `helpers` other threads helping it, half of them
// starting before it does.
int64_t Search(const std::string& path, int64_t chunk, int helpers) {
  LastTagSearch search(Str(path.c_str()), "Reductions", "/FieldBook", chunk);
  std::vector<std::thread> threads;
  for (int i = 0; i < helpers / 2; ++i) threads.emplace_back([&search] { search.Help(); });
  int64_t found = -1;
  std::thread runner([&] { found = search.Run(); });
  for (int i = helpers / 2; i < helpers; ++i) threads.emplace_back([&search] { search.Help(); });
  runner.join();
  for (std::thread& thread : threads) thread.join();
  // Nothing is left to help with.
  search.Help();
  return found;
}

TEST(LastTagSearchTest, FindsTheLastTagAfterTheLastStop) {
  ScratchDir dir;
  std::string path = dir / "job.xml";
  std::string filler(100, 'x');
  struct Case {
    std::string text;
    int64_t expected;
  };
  const Case cases[] = {
      {"", -1},
      {"<Reductions", 0},
      {"<Reductions>", 0},
      {"<ReductionsX>", -1},
      {"<Reductions.x>", -1},
      {"<Reductions>" + filler + "</Reductions>", 0},
      {"<Reductions/>" + filler + "<Reductions>", 113},
      {"<Reductions>" + filler + "</FieldBook>", -1},
      {"</FieldBook>" + filler + "<Reductions>", 112},
      {"</FieldBook>" + filler + "<Reductions><Reductions/>", 124},
      {"</FieldBookX><Reductions>" + filler + "</FieldBookX>", 13},
      {filler + "<Reduction>" + filler, -1},
  };
  for (const Case& c : cases) {
    WriteFile(path, c.text);
    ASSERT_EQ(Expected(c.text, "Reductions", "/FieldBook"), c.expected) << c.text;
    for (int64_t chunk : {int64_t{1}, int64_t{7}, int64_t{16}, LastTagSearch::kChunk}) {
      for (int helpers : {0, 1, 3}) {
        EXPECT_EQ(Search(path, chunk, helpers), c.expected)
            << c.text << " chunk " << chunk << " helpers " << helpers;
      }
    }
  }
}

// Tags across chunk ends, near the file's start and end, with and without
// others helping: the answer is the plain search's.
TEST(LastTagSearchTest, SharedSearchesAgreeWithThePlainOneOnRandomFiles) {
  ScratchDir dir;
  std::string path = dir / "job.xml";
  const char* pieces[] = {
      "<Reductions", "<Reductions>", "</FieldBook>", "<Red", "</Field", "<ReductionsA", "<",
      " ",           "abc",          "\r\n  ",       ">",    "<Point>"};
  std::mt19937 random(18);
  for (int round = 0; round < 150; ++round) {
    std::string text;
    int count = static_cast<int>(random() % 400);
    for (int i = 0; i < count; ++i) {
      // Mostly plain bytes, so that tags are rare and far apart.
      text += random() % 8 == 0 ? pieces[random() % 12] : std::string(random() % 40, 'x') + " ";
    }
    WriteFile(path, text);
    int64_t expected = Expected(text, "Reductions", "/FieldBook");
    int64_t chunk = round % 3 == 0 ? 16 : static_cast<int64_t>(random() % 300 + 1);
    EXPECT_EQ(Search(path, chunk, static_cast<int>(round % 4)), expected)
        << "round " << round << " chunk " << chunk;
  }
}

// Every chunk holds a tag, so that the helpers' chunks end in tags too,
// farther from the end than the one that counts.
TEST(LastTagSearchTest, TheTagNearestTheEndWinsWhenEveryChunkHasOne) {
  ScratchDir dir;
  std::string path = dir / "job.xml";
  std::string text;
  for (int i = 0; i < 2000; ++i) text += i % 2 ? "<Reductions>" : "</FieldBook>";
  text += "<Reductions/>";
  WriteFile(path, text);
  int64_t expected = static_cast<int64_t>(text.size() - 13);
  for (int round = 0; round < 200; ++round) {
    ASSERT_EQ(Search(path, 12, 3), expected) << "round " << round;
  }
}

TEST(LastTagSearchTest, AFileThatCannotBeOpenedHasNoTag) {
  ScratchDir dir;
  EXPECT_EQ(Search(dir / "missing.xml", 16, 2), -1);
  // A directory opens on some systems, but reads nothing.
  EXPECT_EQ(Search(dir.path(), 16, 2), -1);
}

}  // namespace
