// CVornLine: one line of a Vorn file, a label number and a text, written as
// "<label>=<text>" CR LF. The text lives in a fixed 101-byte field and keeps
// at most 100 bytes, so a line never carries more than that, however long
// the value it was set from.
#ifndef TALVEX_VORN_VORNLINE_H_
#define TALVEX_VORN_VORNLINE_H_

#include <cstddef>
#include <cstdint>

#include "text/outputfile.h"
#include "text/str.h"

class CVornLine {
 public:
  // Longest text a line keeps, and the most bytes one line can render to
  // (an int label with its sign, "=", the text, CR LF).
  static constexpr int32_t kMaxText = 100;
  static constexpr size_t kMaxRendered = 11 + 1 + kMaxText + 2;

  CVornLine();
  CVornLine(const CVornLine&) = delete;
  CVornLine& operator=(const CVornLine&) = delete;

  // Stores the label and the text up to its first NUL, cut to kMaxText.
  void SetLine(int32_t newLabel, const Str& newText);

  // Renders the line into `out` (room for kMaxRendered bytes); returns the
  // number of bytes.
  size_t Render(char* out) const;
  // Writes the line; returns 0 (writing nothing) for a null file, else 1.
  int Write(OutputFile* file) const;

  int32_t GetLabel() const { return label; }
  const char* GetText() const { return text; }
  const CVornLine* GetNext() const { return next; }
  const CVornLine* GetPrev() const { return prev; }

 private:
  friend class CVornLineList;

  int32_t label;
  char text[kMaxText + 1];
  CVornLine* next;
  CVornLine* prev;
};

#endif  // TALVEX_VORN_VORNLINE_H_
