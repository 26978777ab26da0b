// XmlTextBuffer: the growable byte buffer in which the parser collects
// character data and attribute values. Appends are inline and cheap; the
// buffer doubles when full (a failed allocation throws std::bad_alloc and
// leaves the contents as they were) and never shrinks, so one buffer serves
// a whole parse.
#ifndef TALVEX_XML_XMLTEXTBUFFER_H_
#define TALVEX_XML_XMLTEXTBUFFER_H_

#include <cstddef>
#include <cstring>
#include <memory>

#include "xml/xmlbytes.h"

class XmlTextBuffer {
 public:
  XmlTextBuffer() = default;
  XmlTextBuffer(const XmlTextBuffer&) = delete;
  XmlTextBuffer& operator=(const XmlTextBuffer&) = delete;

  const char* data() const { return data_.get(); }
  size_t size() const { return size_; }

  void Append(const char* bytes, size_t n) {
    if (n == 0) return;  // an empty buffer has no block to copy into
    if (capacity_ - size_ < n) Grow(n);
    CopyBytes(data_.get() + size_, bytes, n);
    size_ += n;
  }
  void Push(char c) {
    if (size_ == capacity_) Grow(1);
    data_[size_++] = c;
  }
  // Drops everything from `size` on (size <= size()).
  void Truncate(size_t size) { size_ = size; }
  void Clear() { size_ = 0; }

 private:
  // Room for `more` bytes beyond size().
  void Grow(size_t more);

  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

#endif  // TALVEX_XML_XMLTEXTBUFFER_H_
