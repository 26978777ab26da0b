#include "q7/q7reductionindex.h"

#include "q7/q7recentvalue.h"
#include "text/numbers.h"
#include "xml/xmlchildnames.h"

namespace {

constexpr XmlChildNames::Name kPointChildren[] = {"ID", "Name", "Grid"};
constexpr XmlChildNames::Name kGridChildren[] = {"North", "East", "Elevation"};
constexpr XmlChildNames kPointNames(kPointChildren);
constexpr XmlChildNames kGridNames(kGridChildren);

}  // namespace

// Point records are looked up in about the order of their IDs, which
// mostly count up: each run of 16 IDs keeps its order in one stretch of
// the table (so neighbouring lookups share cache lines), while the runs
// are scattered over the table.
size_t Q7ReductionIndex::Home(uint32_t id) const {
  uint64_t run = (static_cast<uint64_t>(id >> 4) * 0x9E3779B97F4A7C15ull) >> 32;
  return static_cast<size_t>(run * 16 + (id & 15)) & (slots_.size() - 1);
}

void Q7ReductionIndex::Build(const CXmlNode* reductions) {
  source_ = nullptr;
  points_.clear();
  slots_.clear();
  std::vector<uint32_t> ids;
  for (const CXmlNode* point = reductions->firstChild; point; point = point->nextSibling) {
    if (point->name != "Point") continue;
    CXmlNode* children[3];
    kPointNames.Find(point, children);
    if (children[0] == nullptr || children[1] == nullptr || children[2] == nullptr) continue;
    CXmlNode* grid[3];
    kGridNames.Find(children[2], grid);
    if (grid[0] == nullptr || grid[1] == nullptr || grid[2] == nullptr) continue;
    // An empty Elevation reads as 0; an empty North or East is no position.
    if (grid[0]->text.GetLength() == 0 || grid[1]->text.GetLength() == 0) continue;
    Point entry;
    entry.north = ReadDouble(grid[0]->text.GetChars());
    entry.east = ReadDouble(grid[1]->text.GetChars());
    entry.elevation = ReadDouble(grid[2]->text.GetChars());
    entry.next = -1;
    Q7WriteNamePart(children[1]->text, entry.namePart);
    points_.push_back(entry);
    ids.push_back(talvex::ReadHexId(children[0]->text, talvex::kPointIdLimit));
  }
  size_t size = 16;
  while (size < 2 * points_.size()) size *= 2;
  slots_.assign(size, Slot{0, -1, -1});
  size_t mask = size - 1;
  for (size_t position = 0; position < points_.size(); ++position) {
    int32_t at = static_cast<int32_t>(position);
    for (size_t i = Home(ids[position]);; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.first < 0) {
        slot = Slot{ids[position], at, at};
        break;
      }
      if (slot.id == ids[position]) {
        points_[static_cast<size_t>(slot.last)].next = at;
        slot.last = at;
        break;
      }
    }
  }
  source_ = reductions;
}

int32_t Q7ReductionIndex::First(uint32_t id) const {
  if (slots_.empty()) return -1;
  size_t mask = slots_.size() - 1;
  for (size_t i = Home(id);; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.first < 0) return -1;
    if (slot.id == id) return slot.first;
  }
}
