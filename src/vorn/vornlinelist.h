// CVornLineList: the lines of one Vorn run in output order. The converter
// appends to it while it reads the field book; the run then writes the whole
// list at once, so a conversion that fails writes nothing.
#ifndef TALVEX_VORN_VORNLINELIST_H_
#define TALVEX_VORN_VORNLINELIST_H_

#include "text/str.h"
#include "vorn/vornline.h"

class CVornLineList {
 public:
  CVornLineList() = default;
  CVornLineList(const CVornLineList&) = delete;
  CVornLineList& operator=(const CVornLineList&) = delete;
  ~CVornLineList() { RemoveAll(); }

  // Appends `line` and takes ownership of it; returns 1.
  int AddTail(CVornLine* line);
  // Deletes every line; returns 1.
  int RemoveAll();
  // Writes every line to `path`, replacing the file only when all of it was
  // written; returns 1 and throws "cannot write the file <path>" on failure.
  // The lines stay in the list.
  int WriteFile(const Str& path) const;

  const CVornLine* GetFirst() const { return first; }
  const CVornLine* GetLast() const { return last; }

 private:
  CVornLine* first = nullptr;
  CVornLine* last = nullptr;
};

#endif  // TALVEX_VORN_VORNLINELIST_H_
