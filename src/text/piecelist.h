// PieceList: all the pieces of an input file (see PieceReader), stored
// compactly: the pieces share one block of memory (piece i is bytes
// [Start(i), Start(i + 1)) of it), so a file of millions of lines costs its
// own size plus one offset per line, and no allocation per line.
#ifndef TALVEX_TEXT_PIECELIST_H_
#define TALVEX_TEXT_PIECELIST_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "text/piecereader.h"

class PieceList {
 public:
  PieceList() = default;
  PieceList(const PieceList&) = delete;
  PieceList& operator=(const PieceList&) = delete;

  // Reads the rest of an open stream (opened in binary). Returns false on a
  // read error. std::bad_alloc propagates.
  bool Read(FILE* file);

  int32_t GetCount() const { return static_cast<int32_t>(starts_.size()); }
  const char* Data(int32_t index) const { return bytes_.data() + starts_[index]; }
  int32_t Length(int32_t index) const {
    size_t end =
        static_cast<size_t>(index) + 1 < starts_.size() ? starts_[index + 1] : bytes_.size();
    return static_cast<int32_t>(end - starts_[index]);
  }
  // Whether piece `index` was cut from a longer line that the next piece
  // continues (see PieceReader::Continued).
  bool Continued(int32_t index) const { return continued_[static_cast<size_t>(index)]; }

 private:
  std::vector<char> bytes_;     // the pieces back to back, no terminators
  std::vector<size_t> starts_;  // where each piece begins
  std::vector<bool> continued_;
};

#endif  // TALVEX_TEXT_PIECELIST_H_
