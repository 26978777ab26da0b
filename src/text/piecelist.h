// PieceList: the pieces of an input file, stored compactly.
//
// A piece is what the C library's fgets would return with a 16384-byte
// buffer from the file with every CR LF pair turned into LF: one line
// including its LF, or 16383 bytes of a longer line. Each piece is kept up to
// its first NUL byte. All pieces share one block of memory (piece i is bytes
// [Start(i), Start(i + 1)) of it), so a file of millions of lines costs its
// own size plus one offset per line, and reading it costs no allocation per
// line.
#ifndef TALVEX_TEXT_PIECELIST_H_
#define TALVEX_TEXT_PIECELIST_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// Longest piece: a line longer than this is cut into several pieces, each
// counted as a line of its own.
constexpr int kMaxPieceLength = 16383;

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
    size_t end = static_cast<size_t>(index) + 1 < starts_.size() ? starts_[index + 1] : used_;
    return static_cast<int32_t>(end - starts_[index]);
  }

 private:
  std::vector<char> bytes_;     // the pieces back to back, no terminators
  size_t used_ = 0;             // bytes of bytes_ in use
  std::vector<size_t> starts_;  // where each piece begins
};

#endif  // TALVEX_TEXT_PIECELIST_H_
