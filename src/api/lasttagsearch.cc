#include "api/lasttagsearch.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "api/platform.h"
#include "xml/xmlbytes.h"

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

namespace {

// Whether `tag` ("<" + a name) begins at `at`, followed by a byte that
// cannot continue a name (or by `limit` when that is the end of the file).
bool TagAt(const char* at, const char* limit, bool limit_is_end, const std::string& tag) {
  size_t size = tag.size();
  if (static_cast<size_t>(limit - at) < size || memcmp(at, tag.data(), size) != 0) return false;
  const char* after = at + size;
  return after == limit ? limit_is_end : !IsNameByte(*after);
}

// Going back from `before` through [first, before): the first place where
// `needle` or `barrier` (see TagAt, both "<" + a name) begins. Returns 1
// and sets *found for the needle (which wins where both begin), -1 for the
// barrier, 0 when neither is there. A tag may run on to `limit`.
int FindLast(const std::string& needle, const std::string& barrier, const char* first,
             const char* limit, const char* before, bool limit_is_end, const char** found) {
  auto check = [&](const char* at) {
    if (TagAt(at, limit, limit_is_end, needle)) {
      *found = at;
      return 1;
    }
    return TagAt(at, limit, limit_is_end, barrier) ? -1 : 0;
  };
  const char* p = before;
#if defined(__SSE2__) && defined(__GNUC__)
  // Sixteen places at a time, where a '<' is followed by the next two bytes
  // of either tag: most blocks have none, and the few places found are
  // checked in full, the last first.
  if (needle.size() >= 3 && barrier.size() >= 3) {
    // The last places, whose blocks would read past `limit`, one by one.
    for (; p > first && p > limit - 2; --p) {
      if (p[-1] == '<') {
        if (int result = check(p - 1)) return result;
      }
    }
    auto load = [](const char* at) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    const __m128i open = _mm_set1_epi8('<');
    const __m128i needle1 = _mm_set1_epi8(needle[1]);
    const __m128i needle2 = _mm_set1_epi8(needle[2]);
    const __m128i barrier1 = _mm_set1_epi8(barrier[1]);
    const __m128i barrier2 = _mm_set1_epi8(barrier[2]);
    for (; p - first >= 16; p -= 16) {
      const char* block = p - 16;
      __m128i second = load(block + 1);
      __m128i third = load(block + 2);
      __m128i either = _mm_or_si128(
          _mm_and_si128(_mm_cmpeq_epi8(second, needle1), _mm_cmpeq_epi8(third, needle2)),
          _mm_and_si128(_mm_cmpeq_epi8(second, barrier1), _mm_cmpeq_epi8(third, barrier2)));
      __m128i hits = _mm_and_si128(_mm_cmpeq_epi8(load(block), open), either);
      unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
      while (mask != 0) {
        int bit = 31 - __builtin_clz(mask);
        if (int result = check(block + bit)) return result;
        mask &= ~(1u << bit);
      }
    }
  }
#endif
  for (; p > first; --p) {
    if (p[-1] == '<') {
      if (int result = check(p - 1)) return result;
    }
  }
  return 0;
}

// Closes a file however the search ends.
struct Closer {
  FILE* file;
  ~Closer() {
    if (file != nullptr) fclose(file);
  }
};

}  // namespace

LastTagSearch::LastTagSearch(const Str& path, const char* name, const char* stop, int64_t chunk)
    : path_(path),
      needle_(std::string("<") + name),
      barrier_(std::string("<") + stop),
      chunk_(chunk),
      overlap_(static_cast<int64_t>(std::max(needle_.size(), barrier_.size()) + 1)) {}

int64_t LastTagSearch::Run() {
  Closer closer{fopen(path_.GetChars(), "rb")};
  std::unique_ptr<char[]> buffer;
  // However this ends, nothing more is taken, and the chunks others are
  // reading (which may be nearer the end) are waited for.
  auto end = [this] {
    std::unique_lock<std::mutex> lock(mutex_);
    over_ = true;
    idle_.wait(lock, [this] { return reading_ == 0; });
  };
  try {
    // Left uninitialised: it is read into before it is searched.
    if (closer.file != nullptr) buffer.reset(new char[static_cast<size_t>(chunk_ + overlap_)]);
    Work(closer.file, buffer.get());
  } catch (...) {
    end();
    throw;
  }
  end();
  std::lock_guard<std::mutex> lock(mutex_);
  if (closer.file == nullptr || outcome_ != kTag) return -1;
  return at_;
}

void LastTagSearch::Help() noexcept {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (over_) return;
  }
  Closer closer{fopen(path_.GetChars(), "rb")};
  if (closer.file == nullptr) return;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(chunk_ + overlap_)]);
  if (buffer != nullptr) Work(closer.file, buffer.get());
}

void LastTagSearch::Work(FILE* file, char* buffer) {
  if (file == nullptr || buffer == nullptr) return;
  std::unique_lock<std::mutex> lock(mutex_);
  if (!sized_) {
    sized_ = true;
    if (SeekFile(file, 0, SEEK_END) == 0) size_ = TellFile(file);
  }
  for (;;) {
    // Chunks are taken in order from the end: once a chunk has given an
    // outcome, every chunk nearer the end has been taken.
    if (over_ || nearest_ >= 0) return;
    int64_t k = next_;
    // Chunk k begins k chunks before the end: none is left once that
    // reaches the start of the file (said without multiplying, as a
    // size may be as large as an offset can be).
    if (size_ <= 0 || k > (size_ - 1) / chunk_) return;
    ++next_;
    ++reading_;
    lock.unlock();
    int64_t at = -1;
    Outcome outcome = Read(file, buffer, k, &at);
    lock.lock();
    --reading_;
    if (outcome != kNone && (nearest_ < 0 || k < nearest_)) {
      nearest_ = k;
      outcome_ = outcome;
      at_ = at;
    }
    idle_.notify_all();
  }
}

LastTagSearch::Outcome LastTagSearch::Read(FILE* file, char* buffer, int64_t k, int64_t* at) const {
  // size_ is set before the first chunk is taken, both under the mutex.
  int64_t end = size_ - k * chunk_;  // k * chunk_ < size_: see Work
  int64_t start = end > chunk_ ? end - chunk_ : 0;
  int64_t stop_at = end < size_ - overlap_ ? end + overlap_ : size_;
  size_t count = static_cast<size_t>(stop_at - start);
  if (SeekFile(file, start, SEEK_SET) != 0 || fread(buffer, 1, count, file) != count) {
    return kUnread;
  }
  const char* first = buffer;
  const char* match = nullptr;
  int found = FindLast(needle_, barrier_, first, first + count, first + (end - start),
                       stop_at == size_, &match);
  if (found < 0) return kStop;
  if (found == 0) return kNone;
  *at = start + (match - first);
  return kTag;
}
