/*
 * Keeps an open-addressed table whose slots hold a key's hash and the first line in list order
 * with that key, probed linearly from hash & mask. Lines reach it three ways: CatchUp walks the
 * whole list when the index is not complete, Appended queues tail lines in pending_ until the next
 * CatchUp, and Inserted enters a middle line at once. Clear drops everything but the kinds and
 * marks the index incomplete, so the next CatchUp rebuilds it from the head.
 */
#include "q7/q7textindex.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

#include "q7/q7prefetch.h"

namespace {

constexpr size_t kFirstSize = 64;
// Lines whose table slots are fetched ahead together.
constexpr size_t kBatch = 16;

}  // namespace

// Comparing the bytes works because MakeKey zero-fills every unused byte, so keys with equal
// fields also have equal padding.
bool CQ7TextIndex::Key::operator==(const Key& other) const {
  return memcmp(words, other.words, sizeof words) == 0;
}

uint64_t CQ7TextIndex::Key::Hash() const {
  // Each of the five words is mixed in by xor and multiply, then the high half is folded into the
  // low, so the low bits used as the slot index depend on every byte of the key.
  uint64_t hash = 0x243F6A8885A308D3ull;
  for (uint64_t word : words) {
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 32;
  }
  return hash;
}

CQ7TextIndex::Key CQ7TextIndex::MakeKey(const char* blockId, size_t blockIdLength, const char* text,
                                        size_t textLength, int16_t kind) {
  Key key;
  // Zeroed first so short fields leave NUL padding. Callers keep blockIdLength within kBlockIdSize
  // and textLength within kTextSize, or one field runs into the next.
  char bytes[sizeof key.words] = {};
  memcpy(bytes, blockId, blockIdLength);
  memcpy(bytes + CQ7Line::kBlockIdSize, text, textLength);
  memcpy(bytes + CQ7Line::kBlockIdSize + CQ7Line::kTextSize, &kind, sizeof kind);
  memcpy(key.words, bytes, sizeof bytes);
  return key;
}

CQ7TextIndex::Key CQ7TextIndex::LineKey(const CQ7Line* line) const {
  // The text is cut to the compared length: with length_ 3, ABCDE and ABCXY both key as ABC and
  // share a slot. In an index without kinds the kind is 0, so lines of every kind share one key.
  size_t textLength = strnlen(line->text_, CQ7Line::kTextSize);
  if (textLength > static_cast<size_t>(length_)) textLength = static_cast<size_t>(length_);
  return MakeKey(line->blockId_, strnlen(line->blockId_, CQ7Line::kBlockIdSize), line->text_,
                 textLength, byKind_ ? line->kind_ : int16_t{0});
}

bool CQ7TextIndex::Holds(int16_t kind) const {
  return !byKind_ || std::find(kinds_.begin(), kinds_.end(), kind) != kinds_.end();
}

void CQ7TextIndex::AddKind(int16_t kind) {
  if (!Holds(kind)) kinds_.push_back(kind);
}

void CQ7TextIndex::Reserve(size_t more) {
  size_t size = std::max(kFirstSize, slots_.size());
  while ((count_ + more) * 2 > size) size *= 2;
  if (size == slots_.size()) return;
  std::vector<Slot, LargeTableAllocator<Slot>> old(size, Slot{0, nullptr});
  old.swap(slots_);
  size_t mask = slots_.size() - 1;
  // Moves each slot by its stored hash, so no line's text is read again while the table grows.
  for (const Slot& slot : old) {
    if (slot.line == nullptr) continue;
    size_t i = static_cast<size_t>(slot.hash) & mask;
    while (slots_[i].line != nullptr) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void CQ7TextIndex::Insert(CQ7Line* line, const Key& key, uint64_t hash) {
  size_t mask = slots_.size() - 1;
  for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.line == nullptr) {
      slot = Slot{hash, line};
      ++count_;
      return;
    }
    // On a matching key the line with the smaller order label stays, so lines entered in any
    // order, or one line entered twice, leave the earliest line of the key.
    if (slot.hash == hash && (slot.line == line || LineKey(slot.line) == key)) {
      if (line->order_ < slot.line->order_) slot.line = line;
      return;
    }
  }
}

void CQ7TextIndex::Enter(CQ7Line* const* lines, size_t count) {
  while (count > 0) {
    size_t n = std::min(count, kBatch);
    Reserve(n);  // no growth within the batch, so the fetched slots stay
    Key keys[kBatch];
    uint64_t hashes[kBatch];
    size_t mask = slots_.size() - 1;
    for (size_t i = 0; i < n; ++i) {
      // The second loop repeats this Holds test, so the key and hash of a skipped line are never
      // read.
      if (!Holds(lines[i]->kind_)) continue;
      keys[i] = LineKey(lines[i]);
      hashes[i] = keys[i].Hash();
      Q7Prefetch(&slots_[static_cast<size_t>(hashes[i]) & mask], sizeof(Slot));
    }
    for (size_t i = 0; i < n; ++i) {
      if (Holds(lines[i]->kind_)) Insert(lines[i], keys[i], hashes[i]);
    }
    lines += n;
    count -= n;
  }
}

CQ7Line* CQ7TextIndex::Find(const char* blockId, size_t blockIdLength, const char* text,
                            size_t textLength, int16_t kind) const {
  // An index never filled has no slots. Otherwise at most half the slots are used, so the probe
  // always reaches a free slot and stops.
  if (slots_.empty()) return nullptr;
  Key key = MakeKey(blockId, blockIdLength, text, textLength, byKind_ ? kind : int16_t{0});
  uint64_t hash = key.Hash();
  size_t mask = slots_.size() - 1;
  for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.line == nullptr) return nullptr;
    if (slot.hash == hash && LineKey(slot.line) == key) return slot.line;
  }
}

void CQ7TextIndex::Expect(size_t lines) noexcept {
  // A count past what memory can hold would only overflow the sizes.
  if (lines <= count_ || lines > (size_t{1} << (sizeof(size_t) * 8 - 8))) return;
  try {
    Reserve(lines - count_);
  } catch (const std::exception&) {
    // std::bad_alloc, or std::length_error past what a vector can hold.
  }
}

void CQ7TextIndex::Clear() noexcept {
  // A table that was made large at once is not written again while empty.
  if (count_ > 0) std::fill(slots_.begin(), slots_.end(), Slot{0, nullptr});
  count_ = 0;
  pending_.clear();
  complete_ = false;
}

void CQ7TextIndex::Appended(CQ7Line* line) noexcept {
  if (!complete_ || !Holds(line->kind_)) return;
  try {
    pending_.push_back(line);
  } catch (const std::bad_alloc&) {
    Clear();  // built again from the head when next used
  }
}

void CQ7TextIndex::Inserted(CQ7Line* line) noexcept {
  if (!complete_) return;
  try {
    Enter(line);
  } catch (const std::bad_alloc&) {
    Clear();  // built again from the head when next used
  }
}

void CQ7TextIndex::CatchUp(CQ7Line* head) {
  if (!complete_) {
    Clear();
    // Gathers held lines on the stack 64 at a time. complete_ is set only after all of them are
    // in, so if Enter throws it stays false and the next CatchUp starts over.
    CQ7Line* batch[64];
    size_t n = 0;
    for (CQ7Line* line = head; line; line = line->next_) {
      if (!Holds(line->kind_)) continue;
      batch[n++] = line;
      if (n == 64) {
        Enter(batch, n);
        n = 0;
      }
    }
    Enter(batch, n);
    complete_ = true;
  }
  // A failed allocation keeps them pending; entering a line twice is harmless.
  Enter(pending_.data(), pending_.size());
  pending_.clear();
}
