#include "vorn/vornlinelist.h"

#include "text/outputfile.h"

CVornLine* CVornLineList::NewLine() {
  CVornLine* line = pool_.New();
  if (line != nullptr) line->pooled = true;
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
  pool_.Release();
  return 1;
}

int CVornLineList::WriteFile(const Str& path) const {
  static_assert(CVornLine::kMaxRendered <= OutputFile::kMaxReserve, "a line fits the reserve");
  OutputFile file(path);
  // Lines are rendered a reserve's worth at a time, straight into the
  // file's buffer.
  for (const CVornLine* line = first; line != nullptr;) {
    char* start = file.Reserve(OutputFile::kMaxReserve);
    char* limit = start + (OutputFile::kMaxReserve - CVornLine::kMaxRendered);
    char* at = start;
    for (; line != nullptr && at <= limit; line = line->next) at += line->Render(at);
    file.Advance(static_cast<size_t>(at - start));
  }
  file.Commit();
  return 1;
}
