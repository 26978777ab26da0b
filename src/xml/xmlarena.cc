#include "xml/xmlarena.h"

#include <cstring>
#include <new>

namespace {

constexpr size_t kHeader = sizeof(void*) * 2;  // keeps the first object aligned

}  // namespace

XmlArena::~XmlArena() {
  while (last_ != nullptr) {
    Block* previous = last_->previous;
    delete[] reinterpret_cast<char*>(last_);
    last_ = previous;
  }
}

char* XmlArena::AddBlock(size_t need, bool* own_block) {
  *own_block = need > next_size_ / 4;
  size_t size = *own_block ? need : next_size_;
  if (size > SIZE_MAX - kHeader) throw std::bad_alloc();
  char* memory = new char[kHeader + size];
  Block* block = reinterpret_cast<Block*>(memory);
  block->previous = last_;
  last_ = block;
  reserved_ += kHeader + size;
  if (!*own_block) {
    // The rest of the block before stays unused; at most a quarter of it.
    front_ = memory + kHeader;
    back_ = memory + kHeader + size;
    if (next_size_ < kLargestBlock) next_size_ *= 2;
  }
  return memory + kHeader;
}

void* XmlArena::AllocateInNewBlock(size_t size) {
  bool own_block = false;
  char* memory = AddBlock(size, &own_block);
  if (own_block) return memory;
  front_ += size;
  return memory;
}

const char* XmlArena::CopyToNewBlock(const char* data, size_t length) {
  bool own_block = false;
  char* text = AddBlock(length + 1, &own_block);
  if (!own_block) {
    back_ -= length + 1;
    text = back_;
  }
  memcpy(text, data, length);
  text[length] = '\0';
  return text;
}
