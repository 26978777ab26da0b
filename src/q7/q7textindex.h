// CQ7TextIndex: for one compared length, the first line in list order of
// every key -- block identifier, text cut to that length, and (in an index
// by kind) the kind -- so CQ7LineList::FindCopy answers without a walk.
//
// An index by kind holds only the kinds asked for so far: the lookups of a
// run ask for a few kinds of a list that has many. Which of two lines of
// one key comes first is told by the lines' order labels, so lines may be
// entered in any order. The list hands appended lines over as `pending`
// and they are entered in a batch at the next lookup: the table is large
// and its memory is fetched for a batch ahead of time.
#ifndef TALVEX_Q7_Q7TEXTINDEX_H_
#define TALVEX_Q7_Q7TEXTINDEX_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "q7/q7line.h"
#include "text/largetable.h"

class CQ7TextIndex {
 public:
  CQ7TextIndex(int32_t length, bool byKind) : length_(length), byKind_(byKind) {}

  int32_t Length() const { return length_; }
  bool ByKind() const { return byKind_; }
  // Whether lines of `kind` are entered (always, in an index without kinds).
  bool Holds(int16_t kind) const;
  // Enters lines of `kind` from now on. The lines already in the list are
  // not: the caller clears the index and enters them again.
  void AddKind(int16_t kind);

  // Enters the lines whose kind is held; of two lines of one key the one
  // earlier in the list stays. Throws std::bad_alloc when the table cannot
  // grow; the lines entered before stay entered.
  void Enter(CQ7Line* const* lines, size_t count);
  void Enter(CQ7Line* line) { Enter(&line, 1); }
  // The line entered for the key, or null. `text` is already cut.
  CQ7Line* Find(const char* blockId, size_t blockIdLength, const char* text, size_t textLength,
                int16_t kind) const;
  // Room for `lines` entered lines in all, taken at once: the table is then
  // made once instead of growing step by step, each step new memory and
  // every entry moved. Only a hint: where the room cannot be had, the table
  // grows as it fills.
  void Expect(size_t lines) noexcept;
  // Forgets every line, pending or entered (keeps the kinds); the index is
  // no longer complete.
  void Clear() noexcept;

  // The list's news. A line appended at the tail waits, if its kind is
  // held, to be entered at the next lookup; a line inserted in the middle
  // is entered at once, as it may stand before lines already entered.
  // Neither throws: when memory is short the index forgets everything and
  // is built again at its next lookup.
  void Appended(CQ7Line* line) noexcept;
  void Inserted(CQ7Line* line) noexcept;
  // Makes the index hold every line of the list that begins at `head`:
  // the pending lines when it is complete, else all of them. Throws
  // std::bad_alloc when the table cannot grow; it can be called again.
  void CatchUp(CQ7Line* head);

 private:
  // Block identifier (4 bytes), text (28) and kind (2), NUL-padded.
  struct Key {
    uint64_t words[5];
    bool operator==(const Key& other) const;
    uint64_t Hash() const;
  };
  struct Slot {
    uint64_t hash;
    CQ7Line* line;  // null: free
  };

  static Key MakeKey(const char* blockId, size_t blockIdLength, const char* text, size_t textLength,
                     int16_t kind);
  Key LineKey(const CQ7Line* line) const;
  // Makes room for `more` lines without growing again.
  void Reserve(size_t more);
  void Insert(CQ7Line* line, const Key& key, uint64_t hash);

  int32_t length_;
  bool byKind_;
  // Set while every line of the list is entered or pending.
  bool complete_ = false;
  // Lines appended since the last lookup, of the kinds held.
  std::vector<CQ7Line*> pending_;
  std::vector<int16_t> kinds_;
  std::vector<Slot, LargeTableAllocator<Slot>> slots_;  // a power of two, at most half used
  size_t count_ = 0;
};

#endif  // TALVEX_Q7_Q7TEXTINDEX_H_
