// CQ7LineList: the lines of one Q7 run in output order. The converter
// appends most lines, slots header lines in behind the header lines already
// present (InsertAfterKind) and fetches copies of earlier lines (FindCopy);
// WriteFile numbers the lines 1, 2, 3, ... as it writes them.
//
// Both lookups give exactly what a walk of the list would (the last line of
// a kind; the first matching line), but through indexes, since jobs have
// hundreds of thousands of lines. Each line carries an order label that
// grows along the list, so the list can tell which of two lines comes first
// even after lines were inserted in the middle.
#ifndef TALVEX_Q7_Q7LINELIST_H_
#define TALVEX_Q7_Q7LINELIST_H_

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "q7/q7line.h"
#include "text/str.h"

class CQ7LineList {
 public:
  CQ7LineList() = default;
  CQ7LineList(const CQ7LineList&) = delete;
  CQ7LineList& operator=(const CQ7LineList&) = delete;
  ~CQ7LineList() { RemoveAll(); }

  // Appends `line` and takes ownership; never throws. Returns 1.
  int AddTail(CQ7Line* line);
  // Inserts `line` behind the last line of `kind`, or appends it when there
  // is none. Takes ownership, also when it throws std::bad_alloc (the line
  // is then deleted and the list unchanged). Returns 1.
  int InsertAfterKind(CQ7Line* line, int16_t kind);
  // A new copy of the first line whose block identifier equals `blockId`,
  // whose text cut to `length` bytes equals `text` cut the same way, and
  // whose kind is kindA or kindB (a kind of 0 is not given; both 0: any
  // kind). Null when no line matches. The caller owns the copy.
  CQ7Line* FindCopy(const Str& blockId, const Str& text, int32_t length, int16_t kindA,
                    int16_t kindB);
  // Deletes every line. Returns 1.
  int RemoveAll();
  // Writes every line to `path`, numbering them from 1 in list order.
  // Returns 1; throws "cannot write the file <path>" and leaves no file
  // when the file cannot be written.
  int WriteFile(const Str& path);

  CQ7Line* GetHead() const { return head_; }
  CQ7Line* GetTail() const { return tail_; }

 private:
  // Block identifier, text cut to some length, and kind (0 in an index that
  // ignores kinds), each NUL-padded.
  struct Key {
    char blockId[CQ7Line::kBlockIdSize];
    char text[CQ7Line::kTextSize];
    int16_t kind;
    bool operator==(const Key& other) const;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  // The first line in list order of every key, for one cut length. An
  // index by kind holds only the kinds asked for so far (lookups ask for a
  // few kinds of a list that has many).
  struct TextIndex {
    int32_t length;
    bool byKind;
    std::vector<int16_t> kinds;
    std::unordered_map<Key, CQ7Line*, KeyHash> first;
    bool Holds(int16_t kind) const;
  };

  static Key MakeKey(const char* blockId, size_t blockIdLength, const char* text, size_t textLength,
                     int16_t kind);
  static Key LineKey(const CQ7Line* line, const TextIndex& index);
  static bool Before(const CQ7Line* a, const CQ7Line* b) { return a->order_ < b->order_; }

  // Links `line` behind `prev` (at the head when null) with a fitting label.
  void Link(CQ7Line* prev, CQ7Line* line);
  uint64_t LabelAfter(CQ7Line* prev);
  void Spread(CQ7Line* prev);
  // Enters a newly linked line into the indexes; on a failed allocation the
  // indexes are dropped and rebuilt when next needed.
  void Note(CQ7Line* line) noexcept;
  void RebuildLastOfKind();
  TextIndex& IndexFor(int32_t length, bool byKind);
  // Enters the lines of `kind` into an index by kind, once.
  void Cover(TextIndex& index, int16_t kind);

  CQ7Line* head_ = nullptr;
  CQ7Line* tail_ = nullptr;
  std::unordered_map<int16_t, CQ7Line*> lastOfKind_;
  bool lastOfKindValid_ = true;
  std::vector<std::unique_ptr<TextIndex>> indexes_;
};

#endif  // TALVEX_Q7_Q7LINELIST_H_
