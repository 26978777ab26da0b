// CQ7KindIndex: the last line of each kind in a Q7 line list, so header
// lines find their place behind the last header line without a walk of
// the list. A run uses a handful of kinds (the converter's six), so a short
// array searched from the front serves better than any table.
#ifndef TALVEX_Q7_Q7KINDINDEX_H_
#define TALVEX_Q7_Q7KINDINDEX_H_

#include <cstdint>
#include <vector>

#include "q7/q7line.h"

class CQ7KindIndex {
 public:
  // The line recorded for `kind`, or null.
  CQ7Line* Last(int16_t kind) const {
    for (const Slot& slot : slots_) {
      if (slot.kind == kind) return slot.line;
    }
    return nullptr;
  }
  // Records `line` for its kind, in place of any line recorded before.
  // Throws std::bad_alloc, leaving the index as it was, when the array
  // cannot grow.
  void Set(CQ7Line* line) {
    int16_t kind = line->GetKind();
    for (Slot& slot : slots_) {
      if (slot.kind == kind) {
        slot.line = line;
        return;
      }
    }
    slots_.push_back(Slot{line, kind});
  }
  void Clear() noexcept { slots_.clear(); }

 private:
  struct Slot {
    CQ7Line* line;
    int16_t kind;
  };

  std::vector<Slot> slots_;  // one per kind recorded, in the order first met
};

#endif  // TALVEX_Q7_Q7KINDINDEX_H_
