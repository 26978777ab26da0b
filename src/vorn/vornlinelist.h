// CVornLineList: the lines of one Vorn run in output order. The converter
// appends to it while it reads the field book; the run then writes the whole
// list at once, so a conversion that fails writes nothing.
//
// A job has hundreds of thousands of lines, so the list also keeps storage
// for them: NewLine hands out lines from a BlockPool that the list releases
// all at once, instead of a heap block per line. Lines made with
// new can be added as well; the list deletes those one by one.
#ifndef TALVEX_VORN_VORNLINELIST_H_
#define TALVEX_VORN_VORNLINELIST_H_

#include <cstddef>

#include "text/blockpool.h"
#include "text/str.h"
#include "vorn/vornline.h"

class CVornLineList {
 public:
  CVornLineList() = default;
  CVornLineList(const CVornLineList&) = delete;
  CVornLineList& operator=(const CVornLineList&) = delete;
  ~CVornLineList() { RemoveAll(); }

  // A new, empty line from the list's storage, or null when no memory can
  // be had. The list owns it whether or not it is added: a line not added
  // is released with the others by RemoveAll.
  CVornLine* NewLine();
  // For a thread other than the one that makes the lines, with time to
  // spare: readies part of the storage of lines to come (see
  // BlockPool::PrepareNext). False when there is nothing to do. Never at
  // the same time as RemoveAll.
  bool PrepareStorage() noexcept { return pool_.PrepareNext(); }
  // Appends `line` (from NewLine, or made with new) and takes ownership of
  // it; returns 1.
  int AddTail(CVornLine* line);
  // Deletes every line, and every line NewLine gave; returns 1.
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
  size_t madeWithNew_ = 0;  // lines added that are not from NewLine
  BlockPool<CVornLine> pool_;
};

#endif  // TALVEX_VORN_VORNLINELIST_H_
