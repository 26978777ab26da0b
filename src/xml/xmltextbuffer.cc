/*
 * Grows the block by doubling from at least 256 bytes until `more` bytes fit past size(), then
 * copies the kept bytes over.
 */
#include "xml/xmltextbuffer.h"

#include <new>

void XmlTextBuffer::Grow(size_t more) {
  size_t capacity = capacity_ < 256 ? 256 : capacity_;
  while (capacity - size_ < more) {
    // Doubling past half the range of size_t would overflow, so the request fails as an allocation
    // would.
    if (capacity > static_cast<size_t>(-1) / 2) throw std::bad_alloc();
    capacity *= 2;
  }
  std::unique_ptr<char[]> grown(new char[capacity]);
  if (size_ > 0) memcpy(grown.get(), data_.get(), size_);
  // The old block is swapped out only after the copy, so a throw above leaves the contents
  // untouched.
  data_ = std::move(grown);
  capacity_ = capacity;
}
