/*
 * Checks CVornLineList. Lines handed to AddTail stay linked in call order, with GetPrev and
 * GetNext consistent, until RemoveAll. WriteFile writes each line's rendering, ending in CRLF,
 * replacing the file, and it throws a Str when the path cannot be opened. Lines may come from
 * plain new or from the list's NewLine, and files are written under a ScratchDir and read back.
 */
#include "vorn/vornlinelist.h"

#include <gtest/gtest.h>

#include <string>

#include "support/testfiles.h"

namespace {

// Returns a line allocated with new; once passed to AddTail it is released by the list's
// RemoveAll.
CVornLine* NewLine(int32_t label, const char* text) {
  CVornLine* line = new CVornLine;
  line->SetLine(label, text);
  return line;
}

TEST(VornLineListTest, KeepsTheOrderOfAddTailAndWritesIt) {
  CVornLineList list;
  // AddTail returns 1 for a line it accepts.
  EXPECT_EQ(list.AddTail(NewLine(50, "JOB1")), 1);
  list.AddTail(NewLine(23, "1113"));
  list.AddTail(NewLine(0, "a=b"));
  const CVornLine* first = list.GetFirst();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetPrev(), nullptr);
  EXPECT_EQ(first->GetNext()->GetPrev(), first);
  EXPECT_EQ(list.GetLast()->GetLabel(), 0);
  EXPECT_EQ(list.GetLast()->GetNext(), nullptr);

  ScratchDir dir;
  std::string path = dir / "out.vorn";
  EXPECT_EQ(list.WriteFile(path.c_str()), 1);
  EXPECT_EQ(ReadFile(path), "50=JOB1\r\n23=1113\r\n0=a=b\r\n");

  // The lines stay until RemoveAll; writing again replaces the file.
  list.AddTail(NewLine(52, ""));
  EXPECT_EQ(list.WriteFile(path.c_str()), 1);
  EXPECT_EQ(ReadFile(path), "50=JOB1\r\n23=1113\r\n0=a=b\r\n52=\r\n");

  // RemoveAll returns 1 and leaves an empty list that accepts new lines, as the single line added
  // next is both first and last.
  EXPECT_EQ(list.RemoveAll(), 1);
  EXPECT_EQ(list.GetFirst(), nullptr);
  EXPECT_EQ(list.GetLast(), nullptr);
  list.AddTail(NewLine(2, "S1"));
  EXPECT_EQ(list.GetFirst(), list.GetLast());
}

TEST(VornLineListTest, EmptyListWritesAnEmptyFile) {
  ScratchDir dir;
  std::string path = dir / "empty.vorn";
  // The stale contents prove that WriteFile truncates the file rather than appending to it.
  WriteFile(path, "old contents");
  CVornLineList list;
  EXPECT_EQ(list.WriteFile(path.c_str()), 1);
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(ReadFile(path), "");
}

TEST(VornLineListTest, UnwritablePathThrowsAndLeavesNoFile) {
  ScratchDir dir;
  // The path's directory does not exist, so opening the file fails.
  std::string path = dir / "missing/out.vorn";
  CVornLineList list;
  list.AddTail(NewLine(50, "JOB1"));
  try {
    list.WriteFile(path.c_str());
    FAIL() << "no error";
  } catch (const Str& message) {
    EXPECT_EQ(std::string(message.GetChars()), "cannot write the file " + path);
  }
  EXPECT_FALSE(FileExists(path));
}

// Lines from NewLine and lines made with new live side by side; RemoveAll
// releases both kinds, and the lines NewLine gave that were never added
// (the leak checkers tell).
TEST(VornLineListTest, LinesFromTheListAndFromNew) {
  CVornLineList list;
  const std::string long_text(80, 'L');
  // The 3000 lines mix the two allocation kinds and long and short texts, and every eleventh pass
  // also leaves a NewLine line unlinked.
  for (int i = 0; i < 3000; ++i) {
    CVornLine* line = i % 3 == 0 ? new CVornLine : list.NewLine();
    ASSERT_NE(line, nullptr);
    line->SetLine(i, i % 7 == 0 ? long_text.c_str() : std::to_string(i).c_str());
    list.AddTail(line);
    if (i % 11 == 0) list.NewLine()->SetLine(0, long_text.c_str());  // never added
  }
  int count = 0;
  // Walks the links from the first line and checks the labels and texts come back in AddTail
  // order.
  for (const CVornLine* line = list.GetFirst(); line != nullptr; line = line->GetNext(), ++count) {
    EXPECT_EQ(line->GetLabel(), count);
    EXPECT_EQ(std::string(line->GetText()), count % 7 == 0 ? long_text : std::to_string(count));
  }
  EXPECT_EQ(count, 3000);
  list.RemoveAll();
  EXPECT_EQ(list.GetFirst(), nullptr);
  // A line from NewLine can still be added after RemoveAll.
  list.AddTail(list.NewLine());
  list.AddTail(NewLine(1, "x"));
  EXPECT_NE(list.GetFirst(), list.GetLast());
}

}  // namespace
