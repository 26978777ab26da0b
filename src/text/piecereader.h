// PieceReader: the pieces of an input file, read one at a time.
//
// A piece is what the C library's fgets would return with a 16384-byte
// buffer from the file with every CR LF pair turned into LF: one line
// including its LF, or 16383 bytes of a longer line. Each piece is kept up to
// its first NUL byte (the rest of what fgets would have read is dropped).
// A lone CR and Ctrl-Z are ordinary bytes.
//
// The file is read through one buffer of a fixed size, so reading a file of
// any size costs the same memory; a piece's bytes stay valid only until the
// next call of Next.
#ifndef TALVEX_TEXT_PIECEREADER_H_
#define TALVEX_TEXT_PIECEREADER_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

// Longest piece: a line longer than this is cut into several pieces, each
// counted as a line of its own. The bytes of such a line still read as one
// line: a piece cut from it is continued by the next piece (Continued).
constexpr int kMaxPieceLength = 16383;

class PieceReader {
 public:
  // Reads `file` (opened in binary, not owned) from where it stands: to its
  // end, or no more than `limit` bytes when that is not negative (the file
  // then ends there for the reader).
  explicit PieceReader(FILE* file, int64_t limit = -1);
  PieceReader(const PieceReader&) = delete;
  PieceReader& operator=(const PieceReader&) = delete;

  // Moves to the next piece; false at the end of the file or when reading
  // failed (see Failed). Throws std::bad_alloc when the buffer cannot be had.
  bool Next() {
    if (end_ - start_ < kMaxRawPiece && !eof_) Fill();
    if (start_ == end_ || failed_) return Finish();
    return Cut();
  }
  // Moves on by a run of whole pieces at once when it can, else by one
  // piece as Next does. A run is a series of complete lines, each of at most
  // kMaxPieceLength bytes and without NUL, kept as read: every line ends in
  // LF, and a CR before that LF is still there (such a line's piece is its
  // bytes with that CR left out). Runs() tells which it was.
  bool NextRun() {
    if (end_ - start_ < kMaxRawPiece && !eof_) Fill();
    if (start_ == end_ || failed_) return Finish();
    return TakeRun() || Cut();
  }

  // The current piece, or run: Length() bytes at Data(), not NUL-terminated.
  const char* Data() const { return data_; }
  int32_t Length() const { return length_; }
  // Pieces read so far; the current piece is line Count(), a run ends with
  // line Count().
  int32_t Count() const { return count_; }
  // Pieces in the current run; 0 when the current piece is a single one.
  int32_t Runs() const { return run_; }
  // Whether the current piece was cut from a longer line whose rest comes
  // next: it ends without LF and is not the last piece. A NUL inside it
  // shortens the piece but does not end the line. Never true for a run.
  bool Continued() const { return continued_; }
  // Whether reading the file failed: the pieces read are then not all of it.
  bool Failed() const { return failed_; }

 private:
  // Raw bytes a piece may span: its bytes and one CR dropped before its LF.
  static constexpr size_t kMaxRawPiece = kMaxPieceLength + 1;

  // Makes at least kMaxRawPiece unread bytes available, or all that is left
  // of the file.
  void Fill();
  // Takes the next piece off the unread bytes.
  bool Cut();
  // Takes a run off the unread bytes; false when the next line cannot be in
  // one.
  bool TakeRun();
  bool Finish();

  FILE* file_;
  int64_t left_;  // bytes still to be read, or negative: to the end
  std::unique_ptr<char[]> buffer_;
  size_t start_ = 0;  // first unread byte
  size_t end_ = 0;    // end of the bytes read
  size_t nul_ = 0;    // the first NUL at or after start_, or end_ when none
  bool eof_ = false;
  bool failed_ = false;
  const char* data_ = nullptr;
  int32_t length_ = 0;
  int32_t count_ = 0;
  int32_t run_ = 0;
  bool continued_ = false;
};

#endif  // TALVEX_TEXT_PIECEREADER_H_
