#include "text/piecereader.h"

#include <cstring>
#include <limits>

namespace {

// Large enough that refilling is rare, small enough to stay in the cache
// while the bytes are cut into pieces and read.
constexpr size_t kBufferSize = size_t{256} << 10;
// Raw bytes a piece may span: its bytes and one CR dropped before its LF.
constexpr size_t kMaxRawPiece = kMaxPieceLength + 1;

}  // namespace

PieceReader::PieceReader(FILE* file) : file_(file) {}

void PieceReader::Fill() {
  if (eof_ || end_ - start_ >= kMaxRawPiece) return;
  if (!buffer_) buffer_.reset(new char[kBufferSize]);
  // Move the unread bytes to the front, then read behind them.
  size_t unread = end_ - start_;
  if (start_ > 0 && unread > 0) memmove(buffer_.get(), buffer_.get() + start_, unread);
  start_ = 0;
  end_ = unread;
  while (end_ < kBufferSize) {
    size_t got = fread(buffer_.get() + end_, 1, kBufferSize - end_, file_);
    end_ += got;
    if (got == 0) {
      eof_ = true;
      failed_ = ferror(file_) != 0;
      break;
    }
  }
}

bool PieceReader::Next() {
  Fill();
  if (start_ == end_ || failed_) {
    data_ = nullptr;
    length_ = 0;
    return false;
  }
  if (count_ == std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
  char* piece = buffer_.get() + start_;
  size_t available = end_ - start_;
  size_t scan = available < kMaxRawPiece ? available : kMaxRawPiece;
  size_t length = available < static_cast<size_t>(kMaxPieceLength) ? available : kMaxPieceLength;
  size_t consumed = length;
  // The line ends the piece if it fits: its LF counts as one byte, and a CR
  // right before the LF is dropped (CR LF reads as LF).
  if (const void* lf = memchr(piece, '\n', scan)) {
    size_t at = static_cast<size_t>(static_cast<const char*>(lf) - piece);
    bool crlf = at > 0 && piece[at - 1] == '\r';
    if (at + 1 - (crlf ? 1 : 0) <= static_cast<size_t>(kMaxPieceLength)) {
      consumed = at + 1;
      length = at + 1;
      if (crlf) {
        piece[at - 1] = '\n';
        --length;
      }
    }
  }
  start_ += consumed;
  // fgets would have read past a NUL; the piece keeps what came before it.
  if (const void* nul = memchr(piece, '\0', length)) {
    length = static_cast<size_t>(static_cast<const char*>(nul) - piece);
  }
  data_ = piece;
  length_ = static_cast<int32_t>(length);
  ++count_;
  return true;
}
