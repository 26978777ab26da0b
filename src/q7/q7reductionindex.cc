#include "q7/q7reductionindex.h"

#include "q7/q7read.h"

void Q7ReductionIndex::Build(const CXmlNode* reductions) {
  source_ = nullptr;
  points_.clear();
  next_.clear();
  first_.clear();
  // The last Point seen of each ID, to chain the next one behind it.
  std::unordered_map<uint32_t, int32_t> last;
  for (const CXmlNode* point = reductions->firstChild; point; point = point->nextSibling) {
    if (point->name != "Point") continue;
    const CXmlNode* id = point->FindChild("ID");
    if (id == nullptr) continue;
    uint32_t key = Q7ReadId(id->text, 100);
    int32_t position = static_cast<int32_t>(points_.size());
    points_.push_back(point);
    next_.push_back(-1);
    auto entry = last.try_emplace(key, position);
    if (entry.second) {
      first_.try_emplace(key, position);
    } else {
      next_[static_cast<size_t>(entry.first->second)] = position;
      entry.first->second = position;
    }
  }
  source_ = reductions;
}

int32_t Q7ReductionIndex::First(uint32_t id) const {
  auto found = first_.find(id);
  return found == first_.end() ? -1 : found->second;
}
