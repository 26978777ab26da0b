// CQ7KindIndex: the last line of each kind in a Q7 line list, so header
// lines find their place behind the last header line without a walk of
// the list. A small open-addressing table: a run uses a handful of kinds.
#ifndef TALVEX_Q7_Q7KINDINDEX_H_
#define TALVEX_Q7_Q7KINDINDEX_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "q7/q7line.h"

class CQ7KindIndex {
 public:
  // The line recorded for `kind`, or null.
  CQ7Line* Last(int16_t kind) const;
  // Records `line` for its kind, in place of any line recorded before.
  // Throws std::bad_alloc, leaving the index as it was, when the table
  // cannot grow.
  void Set(CQ7Line* line);
  void Clear() noexcept;

 private:
  struct Slot {
    CQ7Line* line;  // null: free
    int16_t kind;
  };

  size_t Home(int16_t kind) const;

  std::vector<Slot> slots_;  // a power of two, at most half used
  size_t count_ = 0;
};

#endif  // TALVEX_Q7_Q7KINDINDEX_H_
