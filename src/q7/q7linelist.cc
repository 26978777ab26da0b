#include "q7/q7linelist.h"

#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include "text/outputfile.h"

namespace {

// Label distance between lines appended at the tail; lines inserted in the
// middle take the midpoint of their neighbours' labels.
constexpr uint64_t kStep = uint64_t{1} << 24;
constexpr uint64_t kMaxLabel = std::numeric_limits<uint64_t>::max();

// A label range of 2^level values may hold at most (2/1.4)^level lines
// before it is spread out over a larger range; the shrinking density keeps
// repeated insertions at one place cheap (amortised logarithmic).
bool RangeHasRoom(uint64_t lines, int level) {
  return static_cast<double>(lines) <= std::pow(2.0 / 1.4, level);
}

}  // namespace

void CQ7LineList::Discard(CQ7Line* line) {
  if (!line->pooled_) delete line;
}

void CQ7LineList::Link(CQ7Line* prev, CQ7Line* line) {
  line->order_ = LabelAfter(prev);
  line->prev_ = prev;
  line->next_ = prev ? prev->next_ : head_;
  if (line->next_) {
    line->next_->prev_ = line;
  } else {
    tail_ = line;
  }
  if (prev) {
    prev->next_ = line;
  } else {
    head_ = line;
  }
  if (!line->pooled_) ++heapLines_;
}

uint64_t CQ7LineList::LabelAfter(CQ7Line* prev) {
  if (prev == nullptr) return kStep;  // only an empty list gets a line at its head
  uint64_t high = prev->next_ ? prev->next_->order_ : kMaxLabel;
  if (prev->next_ == nullptr && high - prev->order_ > kStep) return prev->order_ + kStep;
  if (high - prev->order_ < 2) {
    Spread(prev);
    high = prev->next_ ? prev->next_->order_ : kMaxLabel;
  }
  return prev->order_ + (high - prev->order_) / 2;
}

void CQ7LineList::Spread(CQ7Line* prev) {
  for (int level = 1;; ++level) {
    uint64_t low = 0;
    uint64_t high = kMaxLabel;
    if (level < 64) {
      uint64_t size = uint64_t{1} << level;
      low = prev->order_ & ~(size - 1);
      high = low + (size - 1);
    }
    CQ7Line* first = prev;
    CQ7Line* last = prev;
    uint64_t count = 1;
    while (first->prev_ && first->prev_->order_ >= low) first = first->prev_, ++count;
    while (last->next_ && last->next_->order_ <= high) last = last->next_, ++count;
    if (level < 64 && !RangeHasRoom(count + 1, level)) continue;
    // Even labels over the range, one slot left free behind `prev`.
    uint64_t spacing = (high - low) / (count + 1);
    if (level < 64) spacing = (high - low + 1) / (count + 1);
    uint64_t slot = 0;
    for (CQ7Line* line = first;; line = line->next_) {
      line->order_ = low + slot * spacing;
      slot += line == prev ? 2 : 1;
      if (line == last) break;
    }
    return;
  }
}

void CQ7LineList::RebuildKinds() {
  lastOfKind_.Clear();
  for (CQ7Line* line = head_; line; line = line->next_) lastOfKind_.Set(line);
  lastOfKindValid_ = true;
}

CQ7TextIndex& CQ7LineList::IndexFor(int32_t length, bool byKind) {
  for (auto& index : indexes_) {
    if (index->Length() == length && index->ByKind() == byKind) return *index;
  }
  indexes_.push_back(std::unique_ptr<CQ7TextIndex>(new CQ7TextIndex(length, byKind)));
  indexes_.back()->Expect(expectedIndexed_);
  return *indexes_.back();
}

int CQ7LineList::AddTail(CQ7Line* line) {
  Link(tail_, line);
  if (lastOfKindValid_) {
    try {
      lastOfKind_.Set(line);  // the tail is the last line of its kind
    } catch (const std::bad_alloc&) {
      lastOfKind_.Clear();  // rebuilt when next needed
      lastOfKindValid_ = false;
    }
  }
  for (auto& index : indexes_) index->Appended(line);
  return 1;
}

int CQ7LineList::InsertAfterKind(CQ7Line* line, int16_t kind) {
  if (!lastOfKindValid_) {
    try {
      RebuildKinds();
    } catch (...) {
      Discard(line);
      throw;
    }
  }
  CQ7Line* after = lastOfKind_.Last(kind);
  if (after == nullptr) return AddTail(line);
  Link(after, line);
  // The line may stand before lines already entered: enter it at once.
  try {
    CQ7Line* last = lastOfKind_.Last(line->kind_);
    if (last == nullptr || Before(last, line)) lastOfKind_.Set(line);
  } catch (const std::bad_alloc&) {
    lastOfKind_.Clear();
    lastOfKindValid_ = false;
  }
  for (auto& index : indexes_) index->Inserted(line);
  return 1;
}

CQ7Line* CQ7LineList::FindCopy(const Str& blockId, const Str& text, int32_t length, int16_t kindA,
                               int16_t kindB) {
  // The text cut as Str::Truncate cuts: a negative length, or one that is
  // not shorter than the text, leaves it whole.
  int32_t cutLength = length >= 0 && length < text.GetLength() ? length : text.GetLength();
  // Stored fields are never longer than these, so nothing could match.
  if (blockId.GetLength() > CQ7Line::kBlockIdSize || cutLength > CQ7Line::kTextSize) {
    return nullptr;
  }
  // Every length from the field's size on (and "no cut") compares whole texts.
  int32_t indexLength = length < 0 || length > CQ7Line::kTextSize ? CQ7Line::kTextSize : length;
  bool byKind = kindA != 0 || kindB != 0;
  CQ7TextIndex& index = IndexFor(indexLength, byKind);
  if ((kindA != 0 && !index.Holds(kindA)) || (kindB != 0 && !index.Holds(kindB))) {
    // A new kind: the lines are entered again from the head.
    index.Clear();
    if (kindA != 0) index.AddKind(kindA);
    if (kindB != 0) index.AddKind(kindB);
  }
  index.CatchUp(head_);
  auto lookup = [&](int16_t kind) {
    return index.Find(blockId.GetChars(), static_cast<size_t>(blockId.GetLength()), text.GetChars(),
                      static_cast<size_t>(cutLength), kind);
  };
  CQ7Line* match = nullptr;
  if (!byKind) {
    match = lookup(0);
  } else {
    CQ7Line* a = kindA != 0 ? lookup(kindA) : nullptr;
    CQ7Line* b = kindB != 0 ? lookup(kindB) : nullptr;
    match = a == nullptr || (b != nullptr && Before(b, a)) ? b : a;
  }
  return match ? new CQ7Line(*match) : nullptr;
}

int CQ7LineList::RemoveAll() {
  if (heapLines_ > 0) {
    CQ7Line* line = head_;
    while (line) {
      CQ7Line* next = line->next_;
      Discard(line);
      line = next;
    }
  }
  head_ = nullptr;
  tail_ = nullptr;
  heapLines_ = 0;
  pool_.Release();
  lastOfKind_.Clear();
  lastOfKindValid_ = true;
  indexes_.clear();
  return 1;
}

int CQ7LineList::WriteFile(const Str& path) {
  OutputFile file(path);
  Render(file);
  file.Commit();
  return 1;
}

void CQ7LineList::Render(OutputFile& file) {
  static_assert(CQ7Line::kMaxRenderedSize <= OutputFile::kMaxReserve, "a line fits the reserve");
  int32_t address = 1;
  // Lines are rendered a reserve's worth at a time, straight into the
  // file's buffer.
  for (CQ7Line* line = head_; line;) {
    char* start = file.Reserve(OutputFile::kMaxReserve);
    char* limit = start + (OutputFile::kMaxReserve - CQ7Line::kMaxRenderedSize);
    char* at = start;
    for (; line && at <= limit; line = line->next_) {
      line->address_ = address++;
      at += line->Render(at);
    }
    file.Advance(static_cast<size_t>(at - start));
  }
}
