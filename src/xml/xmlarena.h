// XmlArena: the memory of one parsed document. Nodes, attributes and their
// texts are carved out of a few large blocks and released together, so a
// document of millions of elements costs a few hundred heap blocks rather
// than several per element, and releasing it costs no walk through a heap.
//
// Objects are taken from the front of the current block and text bytes
// from its back, so texts need no alignment padding. Blocks double from 4 KB
// to 1 MB; a request larger than a quarter of the next block's size gets a
// block of its own, so little of any block goes unused. A
// failed allocation throws std::bad_alloc and leaves the arena as it was.
#ifndef TALVEX_XML_XMLARENA_H_
#define TALVEX_XML_XMLARENA_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

class XmlArena {
 public:
  XmlArena() = default;
  XmlArena(const XmlArena&) = delete;
  XmlArena& operator=(const XmlArena&) = delete;
  ~XmlArena();

  // Room for an object of `size` bytes, aligned for any of the tree's objects.
  void* Allocate(size_t size) {
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (static_cast<size_t>(back_ - front_) < size) return AllocateInNewBlock(size);
    void* result = front_;
    front_ += size;
    return result;
  }
  // A NUL-terminated copy of the `length` bytes at `data`.
  const char* Copy(const char* data, size_t length) {
    if (static_cast<size_t>(back_ - front_) <= length) return CopyToNewBlock(data, length);
    back_ -= length + 1;
    memcpy(back_, data, length);
    back_[length] = '\0';
    return back_;
  }

  // Bytes taken from the heap so far (block headers included).
  size_t GetReserved() const { return reserved_; }

 private:
  static constexpr size_t kAlign = alignof(void*);
  static constexpr size_t kFirstBlock = size_t{4} << 10;
  static constexpr size_t kLargestBlock = size_t{1} << 20;

  struct Block {
    Block* previous;
  };

  // A new block with at least `need` usable bytes. A large request gets a
  // block of exactly its size (*own_block), and the current block goes on
  // serving small requests.
  char* AddBlock(size_t need, bool* own_block);
  void* AllocateInNewBlock(size_t size);
  const char* CopyToNewBlock(const char* data, size_t length);

  Block* last_ = nullptr;  // newest block; each links to the one before
  char* front_ = nullptr;  // next free byte for objects
  char* back_ = nullptr;   // end of the free bytes; texts grow down from here
  size_t next_size_ = kFirstBlock;
  size_t reserved_ = 0;
};

#endif  // TALVEX_XML_XMLARENA_H_
