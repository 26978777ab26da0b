// Finding several children of one element in a single pass. A point record
// has a dozen children that the converter reads; looking each up with
// FindChild walks the children a dozen times.
#ifndef TALVEX_Q7_Q7CHILDREN_H_
#define TALVEX_Q7_Q7CHILDREN_H_

#include <cstddef>
#include <cstdint>

#include "xml/xml.h"

// An element name to look for, with its length.
struct Q7ChildName {
  template <size_t N>
  constexpr Q7ChildName(const char (&literal)[N])  // NOLINT: built from literals
      : text(literal), length(static_cast<int32_t>(N - 1)) {}
  const char* text;
  int32_t length;
};

// Up to 32 different names, grouped by length so that a child is compared
// only with the names of its length.
class Q7ChildNames {
 public:
  static constexpr size_t kMaxNames = 32;

  template <size_t N>
  constexpr explicit Q7ChildNames(const Q7ChildName (&names)[N])
      : names_(names), count_(N), byLength_{} {
    static_assert(N <= kMaxNames, "at most 32 names");
    for (size_t i = 0; i < N; ++i) byLength_[Bucket(names[i].length)] |= uint32_t{1} << i;
  }

  size_t Count() const { return count_; }
  // Sets found[i] (Count() entries) to the first child of `parent` named
  // like the i-th name (exactly, case-sensitively), or null: what FindChild
  // returns for each name.
  void Find(const CXmlNode* parent, CXmlNode** found) const;

 private:
  static constexpr size_t kBuckets = 32;  // the last one holds every longer name

  static constexpr size_t Bucket(int32_t length) {
    return static_cast<size_t>(length) < kBuckets ? static_cast<size_t>(length) : kBuckets - 1;
  }

  const Q7ChildName* names_;
  size_t count_;
  uint32_t byLength_[kBuckets];  // bit i: the i-th name has this length
};

#endif  // TALVEX_Q7_Q7CHILDREN_H_
