#include "vorn/vornlinelist.h"

#include <new>

#include "text/outputfile.h"

CVornLine* CVornLineList::NewLine() {
  if (used_ == kBlockLines) {
    Block* block = new (std::nothrow) Block;
    if (block == nullptr) return nullptr;
    block->previous = blocks_;
    blocks_ = block;
    used_ = 0;
  }
  CVornLine* line = &blocks_->lines[used_++];
  line->pooled = true;
  return line;
}

int CVornLineList::AddTail(CVornLine* line) {
  if (!line->pooled) ++madeWithNew_;
  if (first != nullptr && last != nullptr) {
    last->next = line;
    line->prev = last;
  } else {
    first = line;
  }
  last = line;
  return 1;
}

int CVornLineList::RemoveAll() {
  // Only lines made with new are deleted one by one; the others go with
  // their blocks.
  for (CVornLine* line = first; madeWithNew_ > 0 && line != nullptr;) {
    CVornLine* following = line->next;
    if (!line->pooled) {
      delete line;
      --madeWithNew_;
    }
    line = following;
  }
  madeWithNew_ = 0;
  first = nullptr;
  last = nullptr;
  while (blocks_ != nullptr) {
    Block* previous = blocks_->previous;
    delete blocks_;
    blocks_ = previous;
  }
  used_ = kBlockLines;
  return 1;
}

int CVornLineList::WriteFile(const Str& path) const {
  OutputFile file(path);
  for (const CVornLine* line = first; line != nullptr; line = line->next) line->Write(&file);
  file.Commit();
  return 1;
}
