// The progress line: one self-updating line on a terminal while a run takes
// longer than about a second, erased when the run ends.
#ifndef TALVEX_TOOLS_PROGRESS_H_
#define TALVEX_TOOLS_PROGRESS_H_

#include <cstdint>
#include <cstdio>
#include <string>

struct ProgressCounts {
  size_t done = 0;  // files finished (converted, failed or skipped)
  size_t total = 0;
  size_t failed = 0;
  uint64_t bytes = 0;  // input read by the finished files
  double seconds = 0;  // since the run began
};

// "3/10 files, 12.3 MB read, 4.5 MB/s, 1 failed" (no failures: no last part).
std::string FormatProgress(const ProgressCounts& counts);

// "812 B", "12.3 kB", "4.5 MB", "1.2 GB" (decimal units).
std::string FormatBytes(double bytes);

class ProgressLine {
 public:
  // Draws nothing unless `enabled` (standard error is a terminal, no -q).
  ProgressLine(FILE* stream, bool enabled) : stream_(stream), enabled_(enabled) {}

  // Redraws the line when the run has taken a second and the last drawing
  // is a fifth of a second old.
  void Update(const ProgressCounts& counts);
  // Erases the line (before a message, and at the end).
  void Clear();

 private:
  FILE* stream_;
  bool enabled_;
  size_t drawn_ = 0;  // length of the line on screen
  double last_ = -1;  // when it was drawn
};

#endif  // TALVEX_TOOLS_PROGRESS_H_
