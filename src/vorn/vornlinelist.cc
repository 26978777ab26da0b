#include "vorn/vornlinelist.h"

#include "text/outputfile.h"

int CVornLineList::AddTail(CVornLine* line) {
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
  CVornLine* line = first;
  while (line != nullptr) {
    CVornLine* following = line->next;
    delete line;
    line = following;
  }
  first = nullptr;
  last = nullptr;
  return 1;
}

int CVornLineList::WriteFile(const Str& path) const {
  OutputFile file(path);
  for (const CVornLine* line = first; line != nullptr; line = line->next) line->Write(&file);
  file.Commit();
  return 1;
}
