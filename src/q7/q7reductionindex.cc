#include "q7/q7reductionindex.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "talvex/fields.h"
#include "talvex/texts.h"
#include "text/numbers.h"
#include "xml/xmlchildnames.h"

namespace {

constexpr XmlChildNames::Name kReductionPointChildren[] = {"ID", "Name", "Grid"};
constexpr XmlChildNames::Name kGridChildren[] = {"North", "East", "Elevation"};
constexpr XmlChildNames kPointNames(kReductionPointChildren);
constexpr XmlChildNames kGridNames(kGridChildren);

// Bytewise: the same bits give the same digits (a NaN included).
bool SamePoint(const Q7ReductionIndex::Point& a, const Q7ReductionIndex::Point& b) {
  return memcmp(&a.north, &b.north, sizeof a.north) == 0 &&
         memcmp(&a.east, &b.east, sizeof a.east) == 0 &&
         memcmp(&a.elevation, &b.elevation, sizeof a.elevation) == 0 &&
         memcmp(a.namePart, b.namePart, sizeof a.namePart) == 0;
}

}  // namespace

// Point records are looked up in about the order of their IDs, which
// mostly count up. In the hashed table (for IDs too far apart for a slot
// each) each run of 16 IDs keeps its order in one stretch of
// the table (so neighbouring lookups share cache lines), while the runs
// are scattered over the table.
size_t Q7ReductionIndex::Home(uint32_t id) const {
  uint64_t run = (static_cast<uint64_t>(id >> 4) * 0x9E3779B97F4A7C15ull) >> 32;
  return static_cast<size_t>(run * 16 + (id & 15)) & (slots_.size() - 1);
}

size_t Q7ReductionIndex::TableSize(size_t points) {
  size_t size = 16;
  while (size < 2 * points) size *= 2;
  return size;
}

void Q7ReductionIndex::Build(const CXmlNode* reductions) {
  source_ = nullptr;
  points_.clear();
  ids_.clear();
  for (const CXmlNode* point = reductions->firstChild; point; point = point->nextSibling) {
    Add(point);
  }
  Finish();
  source_ = reductions;
}

void Q7ReductionIndex::Add(const CXmlNode* point) {
  if (!talvex::TextIs(point->name, "Point")) return;
  CXmlNode* children[3];
  kPointNames.Find(point, children);
  if (children[0] == nullptr || children[1] == nullptr || children[2] == nullptr) return;
  CXmlNode* grid[3];
  kGridNames.Find(children[2], grid);
  if (grid[0] == nullptr || grid[1] == nullptr || grid[2] == nullptr) return;
  AddPoint(children[0]->text, children[1]->text, grid[0]->text, grid[1]->text, grid[2]->text);
}

void Q7ReductionIndex::AddPoint(const Str& id, const Str& name, const Str& north, const Str& east,
                                const Str& elevation) {
  // An empty Elevation reads as 0; an empty North or East is no position.
  if (north.GetLength() == 0 || east.GetLength() == 0) return;
  Point entry;
  entry.north = ReadDouble(north.GetChars());
  entry.east = ReadDouble(east.GetChars());
  entry.elevation = ReadDouble(elevation.GetChars());
  entry.next = -1;
  Q7WriteNamePart(name, entry.namePart);
  AddPoint(talvex::ReadHexId(id, talvex::kPointIdLimit), entry);
}

void Q7ReductionIndex::AddPoint(uint32_t value, const Point& point) {
  Point entry = point;
  entry.next = -1;
  if (expected_ != nullptr) {
    if (matched_ < expected_->points_.size() && expected_->ids_[matched_] == value &&
        SamePoint(expected_->points_[matched_], entry)) {
      ++matched_;
      return;
    }
    KeepMatched();
  }
  points_.push_back(entry);
  try {
    ids_.push_back(value);
  } catch (...) {
    points_.pop_back();
    throw;
  }
}

void Q7ReductionIndex::Prepend(const Q7ReductionIndex& earlier) {
  points_.insert(points_.begin(), earlier.points_.begin(), earlier.points_.end());
  try {
    ids_.insert(ids_.begin(), earlier.ids_.begin(), earlier.ids_.end());
  } catch (...) {
    points_.erase(points_.begin(),
                  points_.begin() + static_cast<ptrdiff_t>(earlier.points_.size()));
    throw;
  }
}

void Q7ReductionIndex::Reserve(size_t points) {
  // Grown and shrunk again: the capacity stays, its pages written.
  size_t count = points_.size();
  if (points_.capacity() < points) {
    points_.resize(points);
    points_.resize(count);
  }
  if (ids_.capacity() < points) {
    ids_.resize(points);
    ids_.resize(count);
  }
  size_t table = TableSize(points);
  if (slots_.capacity() < table) {
    std::vector<Slot, LargeTableAllocator<Slot>> slots(table);
    slots.clear();
    slots_.swap(slots);
  }
}

void Q7ReductionIndex::ReserveCapacity(size_t points) noexcept {
  try {
    points_.reserve(points);
    ids_.reserve(points);
  } catch (const std::exception&) {
    // std::bad_alloc, or std::length_error past what a vector can hold.
  }
}

void Q7ReductionIndex::CheckAgainst(const Q7ReductionIndex* expected) {
  expected_ = expected;
  matched_ = 0;
}

void Q7ReductionIndex::KeepMatched() {
  const Q7ReductionIndex* expected = expected_;
  size_t count = matched_;
  points_.insert(points_.end(), expected->points_.begin(),
                 expected->points_.begin() + static_cast<ptrdiff_t>(count));
  ids_.insert(ids_.end(), expected->ids_.begin(),
              expected->ids_.begin() + static_cast<ptrdiff_t>(count));
  expected_ = nullptr;
  matched_ = 0;
}

void Q7ReductionIndex::Finish() {
  if (expected_ != nullptr) KeepMatched();
  size_t size = TableSize(points_.size());
  // IDs are record numbers handed out in turn, so the usable Points of a
  // job mostly cover a dense range of them. Then each ID gets the slot of
  // its own offset, in no more room than the hashed table would take, and
  // lookups that count up read the table front to back instead of jumping
  // over it (on large jobs, a cache miss a lookup).
  direct_ = false;
  if (!ids_.empty()) {
    auto range = std::minmax_element(ids_.begin(), ids_.end());
    uint64_t span = static_cast<uint64_t>(*range.second) - *range.first + 1;
    if (span <= size) {
      direct_ = true;
      base_ = *range.first;
      size = static_cast<size_t>(span);
    }
  }
  slots_.assign(size, Slot{0, -1, -1});
  for (size_t position = 0; position < points_.size(); ++position) {
    uint32_t id = ids_[position];
    int32_t at = static_cast<int32_t>(position);
    points_[position].next = -1;
    Slot& slot = slots_[direct_ ? id - base_ : Probe(id)];
    if (slot.first < 0) {
      slot = Slot{id, at, at};
    } else {
      points_[static_cast<size_t>(slot.last)].next = at;
      slot.last = at;
    }
  }
}

bool Q7ReductionIndex::SameAs(const Q7ReductionIndex& other) const {
  // While an index checks against another, all it was given agreed with it.
  if (expected_ != nullptr) return expected_ == &other && matched_ == other.points_.size();
  if (other.expected_ != nullptr) return other.SameAs(*this);
  if (ids_ != other.ids_) return false;
  for (size_t i = 0; i < points_.size(); ++i) {
    if (!SamePoint(points_[i], other.points_[i])) return false;
  }
  return true;
}

size_t Q7ReductionIndex::Probe(uint32_t id) const {
  size_t mask = slots_.size() - 1;
  for (size_t i = Home(id);; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.first < 0 || slot.id == id) return i;
  }
}

int32_t Q7ReductionIndex::First(uint32_t id) const {
  if (direct_) {
    uint32_t offset = id - base_;  // an ID below the range wraps past its end
    return offset < slots_.size() ? slots_[offset].first : -1;
  }
  if (slots_.empty()) return -1;
  return slots_[Probe(id)].first;
}
