// CVornLine: one line of a Vorn file, a label number and a text, written as
// "<label>=<text>" CR LF. The text keeps at most 100 bytes, so a line never
// carries more than that, however long the value it was set from.
//
// Lines are small: texts of up to 15 bytes (nearly all of them: numbers,
// point names and codes) are kept in the line itself, longer ones in a heap
// block of their own.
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

  CVornLine() noexcept : shortText{} {}
  CVornLine(const CVornLine&) = delete;
  CVornLine& operator=(const CVornLine&) = delete;
  ~CVornLine() {
    if (isLong) delete[] longText;
  }

  // Stores the label and the text up to its first NUL, cut to kMaxText.
  // A text too long for the line itself needs a heap block: when none can
  // be had, std::bad_alloc is thrown and the line is unchanged.
  void SetLine(int32_t newLabel, const Str& newText);

  // Renders the line into `out` (room for kMaxRendered bytes, which it may
  // use beyond the line's bytes); returns the number of bytes of the line.
  size_t Render(char* out) const;
  // Writes the line; returns 0 (writing nothing) for a null file, else 1.
  int Write(OutputFile* file) const;

  int32_t GetLabel() const { return label; }
  const char* GetText() const { return isLong ? longText : shortText; }
  const CVornLine* GetNext() const { return next; }
  const CVornLine* GetPrev() const { return prev; }

 private:
  friend class CVornLineList;
  static constexpr size_t kShortText = 15;

  CVornLine* next = nullptr;
  CVornLine* prev = nullptr;
  int32_t label = 0;
  bool isLong = false;     // the text is in a heap block of its own
  bool pooled = false;     // storage belongs to a list's blocks
  uint8_t textLength = 0;  // of the text, up to its first NUL
  union {
    // A text of up to kShortText bytes, NUL-terminated (the bytes behind
    // are left from earlier texts).
    char shortText[kShortText + 1];
    char* longText;
  };
};

#endif  // TALVEX_VORN_VORNLINE_H_
