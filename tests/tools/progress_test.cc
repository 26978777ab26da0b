// The progress line's text and when it is drawn.
#include "tools/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// FormatProgress builds "done/total files", the bytes read, and bytes divided by seconds. It adds
// ", N failed" only when failed is set. Bytes use steps of 1000 with one decimal, so 12345678 B is
// 12.3 MB and 12345678 / 2 s is 6.2 MB/s.
TEST(ProgressTest, TextOfTheLine) {
  ProgressCounts counts;
  counts.done = 3;
  counts.total = 10;
  counts.bytes = 12345678;
  counts.seconds = 2;
  EXPECT_EQ(FormatProgress(counts), "3/10 files, 12.3 MB read, 6.2 MB/s");
  counts.failed = 1;
  EXPECT_EQ(FormatProgress(counts), "3/10 files, 12.3 MB read, 6.2 MB/s, 1 failed");

  EXPECT_EQ(FormatBytes(0), "0 B");
  EXPECT_EQ(FormatBytes(999), "999 B");
  EXPECT_EQ(FormatBytes(1000), "1.0 kB");
  // 999960 B is 999.96 kB, which rounds to 1000.0 kB at one decimal, so the expectation needs the
  // next unit up.
  EXPECT_EQ(FormatBytes(999960), "1.0 MB");
  EXPECT_EQ(FormatBytes(2.5e9), "2.5 GB");
}

// Flushes, then reads the whole file from its start, so each call returns everything written so
// far, not only what came since the last call.
std::string Drawn(FILE* file) {
  fflush(file);
  rewind(file);
  std::string text;
  int c;
  while ((c = fgetc(file)) != EOF) text.push_back(static_cast<char>(c));
  return text;
}

// A ProgressLine built with true draws nothing before one second has passed and redraws only at
// intervals. At 1.5 s the text is 1500 B / 1.5 s = 1000 B/s, shown as 1.0 kB/s. Clear overwrites
// the drawn text with as many spaces as it had characters: "talvexconv: " (12) + "1/2 files, "
// (11) + "1.5 kB read, " (13) + "1.0 kB/s" (8) = 44.
TEST(ProgressTest, DrawnAfterASecondAndErasedWhole) {
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  ProgressLine line(file, true);
  ProgressCounts counts;
  counts.total = 2;
  counts.seconds = 0.5;
  line.Update(counts);
  // Clear after an Update that drew nothing writes nothing at all.
  line.Clear();
  EXPECT_EQ(Drawn(file), "");  // a short run shows nothing

  counts.done = 1;
  counts.bytes = 1500;
  counts.seconds = 1.5;
  line.Update(counts);
  EXPECT_EQ(Drawn(file), "\rtalvexconv: 1/2 files, 1.5 kB read, 1.0 kB/s");
  counts.seconds = 1.6;  // too soon to draw again
  line.Update(counts);
  line.Clear();
  EXPECT_EQ(Drawn(file),
            "\rtalvexconv: 1/2 files, 1.5 kB read, 1.0 kB/s\r" + std::string(44, ' ') + "\r");
  fclose(file);

  FILE* off = tmpfile();
  ASSERT_NE(off, nullptr);
  // With false, neither Update nor Clear writes anything, whatever the counts.
  ProgressLine disabled(off, false);
  disabled.Update(counts);
  disabled.Clear();
  EXPECT_EQ(Drawn(off), "");
  fclose(off);
}

}  // namespace
