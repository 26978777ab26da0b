/*
 * Keeps an array of pointers to heap copies of Str; Add grows the pointer array to the needed
 * count plus 16, and RemoveAll deletes each Str and then the array.
 */
#include "text/strarray.h"

#include <cstring>
#include <limits>
#include <new>

StrArray::~StrArray() {
  RemoveAll();
}

void StrArray::Reserve(int32_t n) {
  if (capacity_ >= n) return;
  if (n > std::numeric_limits<int32_t>::max() - 16) throw std::bad_alloc();
  int32_t grown_capacity = n + 16;
  Str** grown = new Str*[static_cast<size_t>(grown_capacity)];
  if (count_) memcpy(grown, items_, sizeof(Str*) * static_cast<size_t>(count_));
  delete[] items_;
  items_ = grown;
  capacity_ = grown_capacity;
}

void StrArray::Add(const char* s) {
  if (count_ == std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
  Reserve(count_ + 1);
  // Reserve runs first, so a failing Str allocation leaves count_ and every entry as they were.
  items_[count_] = new Str(s);
  ++count_;
}

void StrArray::RemoveAll() {
  for (int32_t i = 0; i < count_; ++i) delete items_[i];
  delete[] items_;
  items_ = nullptr;
  capacity_ = 0;
  count_ = 0;
}
