#include "text/piecelist.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr size_t kReadChunk = 1 << 20;

}  // namespace

bool PieceList::Read(FILE* file) {
  // Take the whole file first, sized from its length when it has one.
  struct stat info;
  if (fstat(fileno(file), &info) == 0 && info.st_size > 0) {
    bytes_.reserve(static_cast<size_t>(info.st_size) + 1);
  }
  size_t raw = 0;
  for (;;) {
    if (bytes_.size() - raw < kReadChunk) bytes_.resize(raw + kReadChunk);
    size_t got = fread(bytes_.data() + raw, 1, bytes_.size() - raw, file);
    raw += got;
    if (got == 0) break;
  }
  if (ferror(file)) return false;
  if (raw / 2 > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw std::bad_alloc();

  // Then cut it into pieces in place: the written bytes never overtake the
  // read ones, as CR LF only shrinks and a NUL only drops bytes.
  char* data = bytes_.data();
  starts_.reserve(raw / 32 + 1);
  size_t out = 0;
  size_t in = 0;
  while (in < raw) {
    starts_.push_back(out);
    // Bytes the piece may still take from the file, as fgets counts them.
    size_t budget = kMaxPieceLength;
    bool cut_at_nul = false;
    bool line_ended = false;
    while (budget > 0 && in < raw && !line_ended) {
      // Copy the run up to the next byte that needs a decision.
      size_t avail = std::min(budget, raw - in);
      const char* run = data + in;
      size_t n = 0;
      while (n < avail && run[n] != '\n' && run[n] != '\r' && run[n] != '\0') ++n;
      if (!cut_at_nul && out != in) memmove(data + out, run, n);
      if (!cut_at_nul) out += n;
      in += n;
      budget -= n;
      if (budget == 0 || in == raw) break;
      char c = data[in];
      if (c == '\r' && in + 1 < raw && data[in + 1] == '\n') {
        ++in;  // CR LF reads as LF
        c = '\n';
      }
      ++in;
      --budget;
      if (c == '\0') cut_at_nul = true;
      if (!cut_at_nul) data[out++] = c;
      line_ended = c == '\n';
    }
  }
  used_ = out;
  return true;
}
