// Q7ReductionIndex: the Point entries of a job's Reductions section by ID,
// built once per run, so each point record finds its computed coordinates
// without a walk of the whole section. Points that share an ID are kept in
// document order.
#ifndef TALVEX_Q7_Q7REDUCTIONINDEX_H_
#define TALVEX_Q7_Q7REDUCTIONINDEX_H_

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "xml/xml.h"

class Q7ReductionIndex {
 public:
  // Indexes the `Point` children of `reductions` that have an `ID` child,
  // by that ID (hexadecimal, first 100 bytes). Replaces any earlier index.
  void Build(const CXmlNode* reductions);
  // The section the index was built from (null before the first Build).
  const CXmlNode* Source() const { return source_; }

  // Iteration over the Points with one ID, in document order:
  //   for (int32_t i = index.First(id); i >= 0; i = index.Next(i)) ... index.At(i)
  int32_t First(uint32_t id) const;
  int32_t Next(int32_t position) const { return next_[static_cast<size_t>(position)]; }
  const CXmlNode* At(int32_t position) const { return points_[static_cast<size_t>(position)]; }

 private:
  const CXmlNode* source_ = nullptr;
  std::vector<const CXmlNode*> points_;
  std::vector<int32_t> next_;  // the next Point of the same ID, or -1
  std::unordered_map<uint32_t, int32_t> first_;
};

#endif  // TALVEX_Q7_Q7REDUCTIONINDEX_H_
