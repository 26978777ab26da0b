/*
 * Keeps the last line recorded for each kind in an open-addressed table whose size is a power of
 * two, probing linearly from a hash of the kind. Set grows the table before it would pass half
 * full, so every probe in Last or Set meets an empty slot and ends.
 */
#include "q7/q7kindindex.h"

#include <algorithm>

namespace {

constexpr size_t kFirstSize = 16;

}  // namespace

size_t CQ7KindIndex::Home(int16_t kind) const {
  uint32_t key = static_cast<uint16_t>(kind);
  // The mask keeps this in range only because sizes start at 16 and double.
  return static_cast<size_t>((key * 0x9E3779B1u) >> 16) & (slots_.size() - 1);
}

CQ7Line* CQ7KindIndex::Last(int16_t kind) const {
  if (slots_.empty()) return nullptr;
  size_t mask = slots_.size() - 1;
  for (size_t i = Home(kind);; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.line == nullptr) return nullptr;
    if (slot.kind == kind) return slot.line;
  }
}

void CQ7KindIndex::Set(CQ7Line* line) {
  int16_t kind = line->GetKind();
  // With 16 slots holding 8 kinds, a ninth kind first doubles the table to 32 and reinserts every
  // kind.
  if ((count_ + 1) * 2 > slots_.size()) {
    std::vector<Slot> old(std::max(kFirstSize, slots_.size() * 2), Slot{nullptr, 0});
    old.swap(slots_);
    size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.line == nullptr) continue;
      size_t i = Home(slot.kind);
      while (slots_[i].line != nullptr) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }
  size_t mask = slots_.size() - 1;
  for (size_t i = Home(kind);; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.line == nullptr) {
      slot = Slot{line, kind};
      ++count_;
      return;
    }
    if (slot.kind == kind) {
      slot.line = line;
      return;
    }
  }
}

void CQ7KindIndex::Clear() noexcept {
  std::fill(slots_.begin(), slots_.end(), Slot{nullptr, 0});
  count_ = 0;
}
