#include "text/piecereader.h"

#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Large enough that refilling is rare, small enough to stay in the cache
// while the bytes are cut into pieces and read.
constexpr size_t kBufferSize = size_t{256} << 10;
// A run holds no line longer than a piece: every window of this many bytes
// of it has an LF, so no two LFs are 2 * kWindow - 1 bytes apart or more.
constexpr size_t kWindow = (kMaxPieceLength + 1) / 2;

// The number of LF bytes in the `length` bytes at `bytes`: sixteen at a
// time with SSE2 where the target has it, else eight at a time (a byte of a
// word XOR LF is zero exactly where the word has an LF, and
// ((x & 0x7F..) + 0x7F..) | x has its high bit clear exactly in zero bytes).
size_t CountLf(const char* bytes, size_t length) {
  size_t count = 0;
  size_t i = 0;
#if defined(__SSE2__)
  // Each byte of `sums` counts the LFs at its place in up to 255 blocks
  // (so it cannot wrap); the sixteen counts are then added up at once.
  const __m128i lfs = _mm_set1_epi8('\n');
  while (length - i >= 16) {
    size_t blocks = (length - i) / 16;
    if (blocks > 255) blocks = 255;
    __m128i sums = _mm_setzero_si128();
    for (size_t b = 0; b < blocks; ++b, i += 16) {
      __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
      sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(block, lfs));  // a match is -1
    }
    __m128i total = _mm_sad_epu8(sums, _mm_setzero_si128());  // two 64-bit sums
    count += static_cast<size_t>(_mm_cvtsi128_si32(total)) +
             static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(total, 8)));
  }
#endif
  constexpr uint64_t kLfs = 0x0A0A0A0A0A0A0A0Aull;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    memcpy(&word, bytes + i, 8);
    uint64_t x = word ^ kLfs;
    uint64_t zero_high = ~(((x & kLow7) + kLow7) | x | kLow7);
    // One bit per LF, at the top of its byte: add them up.
    count += static_cast<size_t>(((zero_high >> 7) * 0x0101010101010101ull) >> 56);
  }
  for (; i < length; ++i) count += bytes[i] == '\n';
  return count;
}

// The last LF in [start, end), or null.
const char* LastLf(const char* start, const char* end) {
  while (end > start) {
    if (*--end == '\n') return end;
  }
  return nullptr;
}

}  // namespace

PieceReader::PieceReader(FILE* file, int64_t limit) : file_(file), left_(limit) {}

void PieceReader::Fill() {
  if (!buffer_) buffer_.reset(new char[kBufferSize]);
  // Move the unread bytes to the front, then read behind them.
  size_t unread = end_ - start_;
  if (start_ > 0 && unread > 0) memmove(buffer_.get(), buffer_.get() + start_, unread);
  nul_ -= start_;
  start_ = 0;
  end_ = unread;
  while (end_ < kBufferSize) {
    size_t want = kBufferSize - end_;
    if (left_ >= 0 && static_cast<uint64_t>(left_) < want) want = static_cast<size_t>(left_);
    size_t got = want > 0 ? fread(buffer_.get() + end_, 1, want, file_) : 0;
    end_ += got;
    if (left_ >= 0) left_ -= static_cast<int64_t>(got);
    if (got == 0) {
      eof_ = true;
      failed_ = want > 0 && ferror(file_) != 0;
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
  run_ = 0;
  continued_ = false;
  return false;
}

bool PieceReader::TakeRun() {
  const char* start = buffer_.get() + start_;
  const char* limit = buffer_.get() + (nul_ < end_ ? nul_ : end_);
  // A first line too long for a run is told at once, without looking for
  // the last LF of the buffer (a long line has none for a great while).
  size_t first =
      static_cast<size_t>(limit - start) < kWindow ? static_cast<size_t>(limit - start) : kWindow;
  if (memchr(start, '\n', first) == nullptr) return false;
  // Whole lines only, and none with a NUL.
  const char* end = LastLf(start, limit);
  if (end == nullptr) return false;
  ++end;
  for (const char* window = start; window < end; window += kWindow) {
    size_t size =
        static_cast<size_t>(end - window) < kWindow ? static_cast<size_t>(end - window) : kWindow;
    if (memchr(window, '\n', size) == nullptr) {
      // A line may be too long for a piece here: the run stops before it.
      const char* lf = LastLf(start, window);
      if (lf == nullptr) return false;
      end = lf + 1;
      break;
    }
  }
  size_t length = static_cast<size_t>(end - start);
  size_t lines = CountLf(start, length);
  if (lines > static_cast<size_t>(std::numeric_limits<int32_t>::max() - count_) ||
      length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw std::bad_alloc();
  }
  data_ = start;
  length_ = static_cast<int32_t>(length);
  start_ += length;
  count_ += static_cast<int32_t>(lines);
  run_ = static_cast<int32_t>(lines);
  continued_ = false;
  return true;
}

bool PieceReader::Cut() {
  if (count_ == std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
  char* piece = buffer_.get() + start_;
  size_t available = end_ - start_;
  size_t scan = available < kMaxRawPiece ? available : kMaxRawPiece;
  size_t length = available < static_cast<size_t>(kMaxPieceLength) ? available : kMaxPieceLength;
  size_t consumed = length;
  bool line_end = false;
  // The line ends the piece if it fits: its LF counts as one byte, and a CR
  // right before the LF is dropped (CR LF reads as LF).
  if (const void* lf = memchr(piece, '\n', scan)) {
    size_t at = static_cast<size_t>(static_cast<const char*>(lf) - piece);
    bool crlf = at > 0 && piece[at - 1] == '\r';
    if (at + 1 - (crlf ? 1 : 0) <= static_cast<size_t>(kMaxPieceLength)) {
      consumed = at + 1;
      length = at + 1;
      line_end = true;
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
  // Without its LF the line goes on in the next piece, if there is one
  // (unless at the end of the file, Fill left more than a piece unread).
  continued_ = !line_end && start_ + consumed < end_;
  start_ += consumed;
  data_ = piece;
  length_ = static_cast<int32_t>(length);
  ++count_;
  run_ = 0;
  return true;
}
