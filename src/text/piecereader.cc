#include "text/piecereader.h"

#include <cstring>
#include <limits>

namespace {

// Large enough that refilling is rare, small enough to stay in the cache
// while the bytes are cut into pieces and read.
constexpr size_t kBufferSize = size_t{256} << 10;

}  // namespace

PieceReader::PieceReader(FILE* file) : file_(file) {}

void PieceReader::Fill() {
  if (!buffer_) buffer_.reset(new char[kBufferSize]);
  // Move the unread bytes to the front, then read behind them.
  size_t unread = end_ - start_;
  if (start_ > 0 && unread > 0) memmove(buffer_.get(), buffer_.get() + start_, unread);
  nul_ -= start_;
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
  if (nul_ >= unread) {
    const void* nul = memchr(buffer_.get() + unread, '\0', end_ - unread);
    nul_ = nul ? static_cast<size_t>(static_cast<const char*>(nul) - buffer_.get()) : end_;
  }
}

bool PieceReader::Finish() {
  data_ = nullptr;
  length_ = 0;
  return false;
}

bool PieceReader::Cut() {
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
  // fgets would have read past a NUL; the piece keeps what came before it.
  if (nul_ < start_ + consumed) {
    if (nul_ - start_ < length) length = nul_ - start_;
    const void* nul = memchr(piece + consumed, '\0', available - consumed);
    nul_ = nul ? static_cast<size_t>(static_cast<const char*>(nul) - buffer_.get()) : end_;
  }
  start_ += consumed;
  data_ = piece;
  length_ = static_cast<int32_t>(length);
  ++count_;
  return true;
}
