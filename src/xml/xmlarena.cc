/*
 * Adds, recycles and frees an XmlArena's blocks, which form a list from last_ back through each
 * block's previous. AddBlock either gives a large request a block of its own while the current
 * block keeps serving, or makes the new block current and doubles the next size. Reset frees every
 * block but the current one and empties it.
 */
#include "xml/xmlarena.h"

#include <new>

XmlArena::~XmlArena() {
  while (last_ != nullptr) {
    Block* previous = last_->previous;
    delete[] reinterpret_cast<char*>(last_);
    last_ = previous;
  }
}

void* XmlArena::AddBlock(size_t need, Use use) {
  // For example, with next_size_ at 4096, a 1100-byte request gets its own 1100-byte block, while
  // a 1000-byte request opens a new current block of 4032 bytes.
  bool own_block = need > next_size_ / 4;
  // A regular block and the heap's own bookkeeping fill whole pages.
  size_t size = own_block ? need : next_size_ - kSlack;
  if (size > SIZE_MAX - sizeof(Block)) throw std::bad_alloc();
  char* memory = new char[sizeof(Block) + size];
  Block* block = reinterpret_cast<Block*>(memory);
  char* start = memory + sizeof(Block);
  block->previous = last_;
  block->objects_end = start;
  block->end = start + size;
  last_ = block;
  reserved_ += sizeof(Block) + size;
  if (own_block) {
    // An own block for objects is entirely front region, so ForEachObjectRegion visits it.
    if (use == kObjects) block->objects_end = start + size;
    return start;
  }
  // The rest of the block before stays unused: less than a quarter of this.
  if (current_ != nullptr) current_->objects_end = front_;
  current_ = block;
  front_ = start;
  back_ = start + size;
  if (next_size_ < kLargestBlock) next_size_ *= 2;
  if (use == kObjects) {
    front_ += need;
    return start;
  }
  back_ -= need;
  return back_;
}

void XmlArena::Reset() {
  // Blocks newer than the current one are own blocks.
  while (last_ != nullptr && last_ != current_) {
    Block* previous = last_->previous;
    reserved_ -= static_cast<size_t>(last_->end - reinterpret_cast<char*>(last_));
    delete[] reinterpret_cast<char*>(last_);
    last_ = previous;
  }
  if (current_ == nullptr) return;
  // Blocks older than the current one.
  for (Block* block = current_->previous; block != nullptr;) {
    Block* previous = block->previous;
    reserved_ -= static_cast<size_t>(block->end - reinterpret_cast<char*>(block));
    delete[] reinterpret_cast<char*>(block);
    block = previous;
  }
  current_->previous = nullptr;
  front_ = reinterpret_cast<char*>(current_) + sizeof(Block);
  back_ = current_->end;
  current_->objects_end = front_;
}
