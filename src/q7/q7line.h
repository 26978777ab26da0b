// CQ7Line: one line of a Q7 file as it is held until the file is written:
// a line address, a block identifier, a text of up to 27 characters, three
// value blocks (code, number, unit tag) and a closing character, plus the
// converter's bookkeeping (kind, record ID, grid flag) that is not written.
//
// Text fields keep at most their stored width (4, 28, 3 and 5 bytes) and
// print one byte less (3, 27, 2 and 4), so a value that fills its field
// loses its last byte in the file. A normal line is 121 bytes; an address
// of six digits or more, or a value wider than 14 columns, is written in
// full and shifts the rest of the line.
#ifndef TALVEX_Q7_Q7LINE_H_
#define TALVEX_Q7_Q7LINE_H_

#include <cstddef>
#include <cstdint>

#include "text/str.h"

class OutputFile;

class CQ7Line {
 public:
  static constexpr int kBlockIdSize = 4;
  static constexpr int kTextSize = 28;
  static constexpr int kCodeSize = 3;
  static constexpr int kUnitSize = 5;
  // The longest line Render can give: a head with an address of 11
  // characters (55 bytes), three blocks whose value is the widest a double
  // prints with six decimals (317 characters, so 326 bytes a block), the
  // closing character and CR LF.
  static constexpr size_t kMaxValueSize = 317;
  static constexpr size_t kMaxRenderedSize = 55 + 3 * (kMaxValueSize + 9) + 3;

  CQ7Line() noexcept;
  // Copies every field, address, bookkeeping and links included; a list
  // resets the links when the copy is added. A copy is never pool storage.
  CQ7Line(const CQ7Line& other);
  CQ7Line& operator=(const CQ7Line& other);

  // A null text leaves its field unchanged; the values, the kind and the
  // closing character are always stored.
  void SetLine(int16_t kind, const char* blockId, const char* text, const char* code1,
               double value1, const char* unit1, const char* code2, double value2,
               const char* unit2, const char* code3, double value3, const char* unit3,
               char endMark);
  // As SetLine, but every text field is overwritten (an empty Str empties it).
  void SetLineStr(int16_t kind, const Str& blockId, const Str& text, const Str& code1,
                  double value1, const Str& unit1, const Str& code2, double value2,
                  const Str& unit2, const Str& code3, double value3, const Str& unit3,
                  char endMark);

  void SetRecordId(int32_t recordId) { recordId_ = recordId; }
  void SetGridFlag(int32_t gridFlag) { gridFlag_ = gridFlag; }
  void SetAddress(int32_t address) { address_ = address; }
  void SetEndMark(char endMark) { endMark_ = endMark; }
  void SetNext(CQ7Line* next) { next_ = next; }
  void SetPrev(CQ7Line* prev) { prev_ = prev; }

  CQ7Line* GetNext() const { return next_; }
  CQ7Line* GetPrev() const { return prev_; }
  int16_t GetKind() const { return kind_; }
  int32_t GetRecordId() const { return recordId_; }
  int32_t GetGridFlag() const { return gridFlag_; }
  int32_t GetAddress() const { return address_; }
  char GetEndMark() const { return endMark_; }
  // The stored texts, at most their stored width (not NUL-terminated when
  // they fill it, hence returned as Str).
  Str GetBlockId() const;
  Str GetText() const;

  // Writes the formatted line, CR LF included, to `buffer`, which has room
  // for kMaxRenderedSize bytes; returns the number of bytes written.
  size_t Render(char* buffer) const;
  // Writes the formatted line to `file`; returns 1, or 0 without writing
  // when `file` is null. A failed write throws (see OutputFile).
  int Write(OutputFile* file) const;

 private:
  friend class CQ7LineList;
  friend class CQ7TextIndex;

  // Widest members first, so that no padding lies between them: hundreds
  // of thousands of lines are held until the file is written.
  double value1_ = 0.0;
  double value2_ = 0.0;
  double value3_ = 0.0;
  CQ7Line* next_ = nullptr;
  CQ7Line* prev_ = nullptr;
  // Position label that the list keeps increasing along the list, so it can
  // tell which of two lines comes first without walking.
  uint64_t order_ = 0;
  int32_t address_ = 0;
  int32_t recordId_ = 0;
  int32_t gridFlag_ = 0;
  int16_t kind_ = 0;
  char blockId_[kBlockIdSize];
  char text_[kTextSize];
  char code1_[kCodeSize];
  char unit1_[kUnitSize];
  char code2_[kCodeSize];
  char unit2_[kUnitSize];
  char code3_[kCodeSize];
  char unit3_[kUnitSize];
  char endMark_ = ' ';
  // Set for a line that lives in a list's pool (a BlockPool) rather than in
  // a heap block of its own; it describes the storage, so copies do not
  // take it over.
  bool pooled_ = false;
};

#endif  // TALVEX_Q7_Q7LINE_H_
