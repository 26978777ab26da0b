// XmlArena: the memory of one parsed document. Nodes, attributes and their
// texts are carved out of a few large blocks and released together, so a
// document of millions of elements costs a few hundred heap blocks rather
// than several per element, and releasing it costs no walk through a heap.
//
// Each block has two ends. Allocate takes objects of one kind (the tree's
// nodes) from the front, so that ForEachObjectRegion can visit all of them
// in memory order; AllocateApart (other objects) and Copy (texts) take from
// the back. Blocks double from 4 KB to 1 MB; a request larger than a
// quarter of the next block's size gets a block of its own, so little of
// any block goes unused. A failed allocation throws std::bad_alloc and
// leaves the arena as it was.
#ifndef TALVEX_XML_XMLARENA_H_
#define TALVEX_XML_XMLARENA_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "xml/xmlbytes.h"

class XmlArena {
 public:
  static constexpr size_t kAlign = alignof(void*);

  XmlArena() = default;
  XmlArena(const XmlArena&) = delete;
  XmlArena& operator=(const XmlArena&) = delete;
  ~XmlArena();

  // Room for an object of `size` bytes in the front region, aligned for any
  // of the tree's objects.
  void* Allocate(size_t size) {
    size = Aligned(size);
    if (static_cast<size_t>(back_ - front_) < size) return AddBlock(size, kObjects);
    void* result = front_;
    front_ += size;
    return result;
  }
  // The same outside the front region.
  void* AllocateApart(size_t size) {
    size = Aligned(size);
    // Texts below leave back_ unaligned: the object goes below it, aligned.
    size_t room = static_cast<size_t>(back_ - front_);
    size_t skew = reinterpret_cast<uintptr_t>(back_) & (kAlign - 1);
    if (room < size + skew) return AddBlock(size, kApart);
    back_ -= size + skew;
    return back_;
  }
  // A NUL-terminated copy of the `length` bytes at `data`.
  const char* Copy(const char* data, size_t length) {
    char* text;
    if (static_cast<size_t>(back_ - front_) <= length) {
      text = static_cast<char*>(AddBlock(length + 1, kText));
    } else {
      back_ -= length + 1;
      text = back_;
    }
    CopyBytes(text, data, length);
    text[length] = '\0';
    return text;
  }

  // Calls visit(start, end) for every front region: together they hold all
  // the objects from Allocate, back to back, each `size` bytes as rounded
  // up by Allocate.
  template <class Visit>
  void ForEachObjectRegion(Visit visit) {
    if (current_ != nullptr) current_->objects_end = front_;
    for (Block* block = last_; block != nullptr; block = block->previous) {
      char* start = reinterpret_cast<char*>(block) + sizeof(Block);
      if (block->objects_end != start) visit(start, block->objects_end);
    }
  }

  // Bytes taken from the heap so far (block headers included).
  size_t GetReserved() const { return reserved_; }
  // The same less what is still free in the current block: about what has
  // been allocated since the arena was made or last reset.
  size_t GetUsed() const { return reserved_ - static_cast<size_t>(back_ - front_); }

  // Forgets everything allocated: the current block is kept for what comes
  // next, every other block goes back to the heap. The caller has run the
  // destructors of whatever lived here. An arena that serves one small
  // document after another (the records of a streamed field book) so stays
  // at the size of the largest of them.
  void Reset();

  // `size` rounded up as Allocate rounds it.
  static constexpr size_t Aligned(size_t size) { return (size + kAlign - 1) & ~(kAlign - 1); }

 private:
  static constexpr size_t kFirstBlock = size_t{4} << 10;
  static constexpr size_t kLargestBlock = size_t{1} << 20;
  // Left off a regular block's size for the block header and the heap's
  // header, so that a block the heap maps by itself ends on a page end.
  static constexpr size_t kSlack = 64;

  struct Block {
    Block* previous;
    char* objects_end;  // end of the front region (set when the block is left)
    char* end;          // end of the block's memory
  };
  enum Use { kObjects, kApart, kText };

  // Serves a request of `need` bytes for `use` from a new block: one of its
  // own when it is large (the current block goes on serving small
  // requests), else the next current block.
  void* AddBlock(size_t need, Use use);

  Block* last_ = nullptr;     // newest block; each links to the one before
  Block* current_ = nullptr;  // the block front_ and back_ are in
  char* front_ = nullptr;     // next free byte for objects
  char* back_ = nullptr;      // end of the free bytes; the rest grows down from here
  size_t next_size_ = kFirstBlock;
  size_t reserved_ = 0;
};

#endif  // TALVEX_XML_XMLARENA_H_
