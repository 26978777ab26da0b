// CQ7LineList: the lines of one Q7 run in output order. The converter
// appends most lines, slots header lines in behind the header lines already
// present (InsertAfterKind) and fetches copies of earlier lines (FindCopy);
// WriteFile numbers the lines 1, 2, 3, ... as it writes them.
//
// Both lookups give exactly what a walk of the list would (the last line of
// a kind; the first matching line), but through indexes, since jobs have
// hundreds of thousands of lines. Each line carries an order label that
// grows along the list, so the list can tell which of two lines comes first
// even after lines were inserted in the middle. The text indexes are made
// on the first lookup of their kind; an appended line of a kind they hold
// is noted and entered at the next lookup.
//
// The lines the converter makes come from the list's pool (NewLine); a
// line added from elsewhere (a FindCopy copy) is a heap block of its own,
// which the list deletes.
#ifndef TALVEX_Q7_Q7LINELIST_H_
#define TALVEX_Q7_Q7LINELIST_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "q7/q7kindindex.h"
#include "q7/q7line.h"
#include "q7/q7textindex.h"
#include "text/blockpool.h"
#include "text/str.h"

class OutputFile;

class CQ7LineList {
 public:
  CQ7LineList() = default;
  CQ7LineList(const CQ7LineList&) = delete;
  CQ7LineList& operator=(const CQ7LineList&) = delete;
  ~CQ7LineList() { RemoveAll(); }

  // A new empty line from the list's own storage, or null when memory is
  // short. The list owns it from the start: it is meant for AddTail or
  // InsertAfterKind of this list, is never deleted by the caller, and is
  // released by RemoveAll whether it was added or not.
  CQ7Line* NewLine() noexcept {
    CQ7Line* line = pool_.New();
    if (line != nullptr) line->pooled_ = true;
    return line;
  }

  // For a thread other than the one that makes the lines, with time to
  // spare: readies part of the storage of lines to come (see
  // BlockPool::PrepareNext). False when there is nothing to do. Never at
  // the same time as RemoveAll.
  bool PrepareStorage() noexcept { return pool_.PrepareNext(); }

  // Appends `line` (from NewLine, or from new) and takes ownership; never
  // throws. Returns 1.
  int AddTail(CQ7Line* line);
  // Inserts `line` behind the last line of `kind`, or appends it when there
  // is none. Takes ownership, also when it throws std::bad_alloc (the line
  // is then released and the list unchanged). Returns 1.
  int InsertAfterKind(CQ7Line* line, int16_t kind);
  // A new copy (a heap line) of the first line whose block identifier
  // equals `blockId`, whose text cut to `length` bytes equals `text` cut
  // the same way, and whose kind is kindA or kindB (a kind of 0 is not
  // given; both 0: any kind). Null when no line matches. The caller owns
  // the copy.
  CQ7Line* FindCopy(const Str& blockId, const Str& text, int32_t length, int16_t kindA,
                    int16_t kindB);
  // About how many lines the lookups (FindCopy) of this run will search:
  // their indexes, made at the first lookup, take room for that many at
  // once. Only a hint, for indexes made from now on.
  void ExpectIndexedLines(size_t lines) noexcept { expectedIndexed_ = lines; }
  // Deletes every line. Returns 1.
  int RemoveAll();
  // Writes every line to `path`, numbering them from 1 in list order.
  // Returns 1; throws "cannot write the file <path>" and leaves no file
  // when the file cannot be written.
  int WriteFile(const Str& path);
  // The rendering part of WriteFile: every line, numbered, into `file`,
  // which the caller commits (or drops). Throws as OutputFile does.
  void Render(OutputFile& file);

  CQ7Line* GetHead() const { return head_; }
  CQ7Line* GetTail() const { return tail_; }

 private:
  static bool Before(const CQ7Line* a, const CQ7Line* b) { return a->order_ < b->order_; }
  // Frees a line that the list does not keep (pool lines stay in the pool).
  static void Discard(CQ7Line* line);

  // Links `line` behind `prev` (at the head when null) with a fitting label.
  void Link(CQ7Line* prev, CQ7Line* line);
  uint64_t LabelAfter(CQ7Line* prev);
  void Spread(CQ7Line* prev);
  void RebuildKinds();
  CQ7TextIndex& IndexFor(int32_t length, bool byKind);

  CQ7Line* head_ = nullptr;
  CQ7Line* tail_ = nullptr;
  size_t heapLines_ = 0;  // lines in the list that are not pool lines
  BlockPool<CQ7Line> pool_;
  CQ7KindIndex lastOfKind_;
  bool lastOfKindValid_ = true;
  std::vector<std::unique_ptr<CQ7TextIndex>> indexes_;
  size_t expectedIndexed_ = 0;  // see ExpectIndexedLines
};

#endif  // TALVEX_Q7_Q7LINELIST_H_
