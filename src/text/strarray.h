// StrArray: a growable array of Str, the document as lines for callers that
// hold it in memory (the loader reads pieces through PieceReader instead).
// Entry i is what the XML parser calls line i + 1.
#ifndef TALVEX_TEXT_STRARRAY_H_
#define TALVEX_TEXT_STRARRAY_H_

#include <cstdint>

#include "text/str.h"

class StrArray {
 public:
  StrArray() = default;
  StrArray(const StrArray&) = delete;
  StrArray& operator=(const StrArray&) = delete;
  virtual ~StrArray();

  // Stores a copy of s (null gives the empty text). On a failed allocation
  // the array is unchanged and std::bad_alloc propagates.
  void Add(const char* s);
  int32_t GetCount() const { return count_; }
  int32_t GetCapacity() const { return capacity_; }
  const Str& ElementAt(int32_t index) const { return *items_[index]; }
  Str GetAt(int32_t index) const { return *items_[index]; }
  void RemoveAll();

 private:
  void Reserve(int32_t n);  // room for n entries, 16 more than needed

  Str** items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};

#endif  // TALVEX_TEXT_STRARRAY_H_
