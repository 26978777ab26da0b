#include "q7/q7linelist.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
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

// Flushes the rendered lines to the file in large pieces.
constexpr size_t kWriteChunk = size_t{1} << 16;

}  // namespace

bool CQ7LineList::Key::operator==(const Key& other) const {
  return kind == other.kind && memcmp(blockId, other.blockId, sizeof blockId) == 0 &&
         memcmp(text, other.text, sizeof text) == 0;
}

size_t CQ7LineList::KeyHash::operator()(const Key& key) const {
  uint64_t hash = 14695981039346656037ull;
  auto mix = [&hash](const char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      hash ^= static_cast<unsigned char>(bytes[i]);
      hash *= 1099511628211ull;
    }
  };
  mix(key.blockId, sizeof key.blockId);
  mix(key.text, sizeof key.text);
  hash ^= static_cast<uint16_t>(key.kind);
  hash *= 1099511628211ull;
  return static_cast<size_t>(hash);
}

CQ7LineList::Key CQ7LineList::MakeKey(const char* blockId, size_t blockIdLength, const char* text,
                                      size_t textLength, int16_t kind) {
  Key key;
  memset(&key, 0, sizeof key);
  memcpy(key.blockId, blockId, blockIdLength);
  memcpy(key.text, text, textLength);
  key.kind = kind;
  return key;
}

CQ7LineList::Key CQ7LineList::LineKey(const CQ7Line* line, const TextIndex& index) {
  size_t textLength = strnlen(line->text_, CQ7Line::kTextSize);
  if (textLength > static_cast<size_t>(index.length))
    textLength = static_cast<size_t>(index.length);
  return MakeKey(line->blockId_, strnlen(line->blockId_, CQ7Line::kBlockIdSize), line->text_,
                 textLength, index.byKind ? line->kind_ : int16_t{0});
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

void CQ7LineList::Note(CQ7Line* line) noexcept {
  try {
    if (lastOfKindValid_) {
      auto entry = lastOfKind_.try_emplace(line->kind_, line);
      if (!entry.second && Before(entry.first->second, line)) entry.first->second = line;
    }
    for (auto& index : indexes_) {
      if (!index->Holds(line->kind_)) continue;
      auto entry = index->first.try_emplace(LineKey(line, *index), line);
      if (!entry.second && Before(line, entry.first->second)) entry.first->second = line;
    }
  } catch (const std::bad_alloc&) {
    lastOfKind_.clear();
    lastOfKindValid_ = false;
    indexes_.clear();
  }
}

void CQ7LineList::RebuildLastOfKind() {
  lastOfKind_.clear();
  for (CQ7Line* line = head_; line; line = line->next_) lastOfKind_[line->kind_] = line;
  lastOfKindValid_ = true;
}

bool CQ7LineList::TextIndex::Holds(int16_t kind) const {
  if (!byKind) return true;
  for (int16_t held : kinds) {
    if (held == kind) return true;
  }
  return false;
}

CQ7LineList::TextIndex& CQ7LineList::IndexFor(int32_t length, bool byKind) {
  for (auto& index : indexes_) {
    if (index->length == length && index->byKind == byKind) return *index;
  }
  std::unique_ptr<TextIndex> index(new TextIndex{length, byKind, {}, {}});
  if (!byKind) {
    for (CQ7Line* line = head_; line; line = line->next_) {
      index->first.try_emplace(LineKey(line, *index), line);  // walking in order: the first stays
    }
  }
  indexes_.push_back(std::move(index));
  return *indexes_.back();
}

void CQ7LineList::Cover(TextIndex& index, int16_t kind) {
  if (index.Holds(kind)) return;
  // Walking in order, the first line of each key stays. A walk cut short
  // by a failed allocation leaves the kind uncovered, to be walked again.
  for (CQ7Line* line = head_; line; line = line->next_) {
    if (line->kind_ == kind) index.first.try_emplace(LineKey(line, index), line);
  }
  index.kinds.push_back(kind);
}

int CQ7LineList::AddTail(CQ7Line* line) {
  Link(tail_, line);
  Note(line);
  return 1;
}

int CQ7LineList::InsertAfterKind(CQ7Line* line, int16_t kind) {
  std::unique_ptr<CQ7Line> owned(line);
  if (!lastOfKindValid_) RebuildLastOfKind();
  auto found = lastOfKind_.find(kind);
  if (found == lastOfKind_.end()) return AddTail(owned.release());
  Link(found->second, owned.release());
  Note(line);
  return 1;
}

CQ7Line* CQ7LineList::FindCopy(const Str& blockId, const Str& text, int32_t length, int16_t kindA,
                               int16_t kindB) {
  Str cut(text);
  cut.Truncate(length);
  // Stored fields are never longer than these, so nothing could match.
  if (blockId.GetLength() > CQ7Line::kBlockIdSize || cut.GetLength() > CQ7Line::kTextSize) {
    return nullptr;
  }
  // Every length from the field's size on (and "no cut") compares whole texts.
  int32_t indexLength = length < 0 || length > CQ7Line::kTextSize ? CQ7Line::kTextSize : length;
  bool byKind = kindA != 0 || kindB != 0;
  TextIndex& index = IndexFor(indexLength, byKind);
  if (kindA != 0) Cover(index, kindA);
  if (kindB != 0) Cover(index, kindB);
  auto lookup = [&](int16_t kind) -> CQ7Line* {
    auto found =
        index.first.find(MakeKey(blockId.GetChars(), static_cast<size_t>(blockId.GetLength()),
                                 cut.GetChars(), static_cast<size_t>(cut.GetLength()), kind));
    return found == index.first.end() ? nullptr : found->second;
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
  CQ7Line* line = head_;
  while (line) {
    CQ7Line* next = line->next_;
    delete line;
    line = next;
  }
  head_ = nullptr;
  tail_ = nullptr;
  lastOfKind_.clear();
  lastOfKindValid_ = true;
  indexes_.clear();
  return 1;
}

int CQ7LineList::WriteFile(const Str& path) {
  OutputFile file(path);
  std::string buffer;
  buffer.reserve(kWriteChunk + 1024);
  int32_t address = 1;
  for (CQ7Line* line = head_; line; line = line->next_) {
    line->address_ = address++;
    line->Render(&buffer);
    if (buffer.size() >= kWriteChunk) {
      file.Write(buffer.data(), buffer.size());
      buffer.clear();
    }
  }
  file.Write(buffer.data(), buffer.size());
  file.Commit();
  return 1;
}
