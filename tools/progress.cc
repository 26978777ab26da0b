/*
 * FormatBytes scales a count into decimal units, and FormatProgress joins the counts into one
 * status text. ProgressLine::Update draws that text after a carriage return, at most every
 * kInterval seconds and only once kDelay seconds have passed. drawn_ remembers the length on
 * screen, so a shorter line can be blanked out and Clear can erase it.
 */
#include "tools/progress.h"

#include <cstdio>

namespace {

constexpr double kDelay = 1.0;     // a shorter run shows no progress
constexpr double kInterval = 0.2;  // the line is not redrawn more often

}  // namespace

std::string FormatBytes(double bytes) {
  static const char* const kUnits[] = {"kB", "MB", "GB", "TB"};
  char text[32];
  if (bytes < 1000) {
    snprintf(text, sizeof text, "%.0f B", bytes);
    return text;
  }
  int unit = 0;
  bytes /= 1000;
  // 999.95 and above would print as "1000.0" with %.1f, so such values move up a unit: 999960
  // bytes gives 999.96 kB, then "1.0 MB". The unit stops at TB however large the value.
  while (bytes >= 999.95 && unit < 3) {
    bytes /= 1000;
    ++unit;
  }
  snprintf(text, sizeof text, "%.1f %s", bytes, kUnits[unit]);
  return text;
}

std::string FormatProgress(const ProgressCounts& counts) {
  std::string line = std::to_string(counts.done) + "/" + std::to_string(counts.total) + " files, " +
                     FormatBytes(static_cast<double>(counts.bytes)) + " read";
  // Without elapsed time there is no rate, and dividing by zero is avoided.
  if (counts.seconds > 0) {
    line += ", " + FormatBytes(static_cast<double>(counts.bytes) / counts.seconds) + "/s";
  }
  if (counts.failed > 0) line += ", " + std::to_string(counts.failed) + " failed";
  return line;
}

void ProgressLine::Update(const ProgressCounts& counts) {
  if (!enabled_ || counts.seconds < kDelay) return;
  // last_ starts at -1, so the first drawing after the delay is never held back by the interval.
  if (last_ >= 0 && counts.seconds - last_ < kInterval) return;
  std::string line = "talvexconv: " + FormatProgress(counts);
  // Blanks cover what is left of a longer line drawn before.
  size_t length = line.size();
  if (length < drawn_) line.append(drawn_ - length, ' ');
  fprintf(stream_, "\r%s", line.c_str());
  // Redrawing the text without the padding leaves the cursor right after the text instead of after
  // the blanks.
  if (line.size() > length) fprintf(stream_, "\r%s", line.substr(0, length).c_str());
  fflush(stream_);
  // The text length, not the padded length, is what remains visible.
  drawn_ = length;
  last_ = counts.seconds;
}

void ProgressLine::Clear() {
  // A line never drawn (including every disabled one) needs no erasing, so nothing is written.
  if (drawn_ == 0) return;
  fprintf(stream_, "\r%s\r", std::string(drawn_, ' ').c_str());
  fflush(stream_);
  drawn_ = 0;
}
