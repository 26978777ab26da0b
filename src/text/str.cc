/*
 * Implements Str on one heap block per text, allocated through NewBuffer(n) as n + 1 bytes, with
 * capacity_ negative while the bytes are borrowed. Growing goes through Reserve, which copies the
 * text into a larger block and frees the old one only when it was owned, so each changing method
 * calls Reserve or Own before writing. Methods given a pointer that may lie in the Str's own
 * buffer either read what they need before growing or find the pointer again afterwards. Lengths
 * pass through CheckedLength, so a length plus 31 bytes of slack cannot overflow an int32.
 */
#include "text/str.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

namespace {

// Texts are limited to what an int32 length can count.
constexpr int64_t kMaxCapacity = std::numeric_limits<int32_t>::max();

// Rejects lengths from INT32_MAX - 31 up, so that total + 30 in NewBuffer and total + 31 as a
// capacity stay within int32; a text too long throws std::bad_alloc, just as a failed allocation
// does.
int32_t CheckedLength(size_t n) {
  if (n >= static_cast<size_t>(kMaxCapacity - 31)) throw std::bad_alloc();
  return static_cast<int32_t>(n);
}

}  // namespace

char* Str::NewBuffer(int32_t n) {
  // n + 1 bytes; callers have made sure n + 1 fits.
  return new char[static_cast<size_t>(n) + 1];
}

Str::Str() : buffer_(NewBuffer(30)), length_(0), capacity_(31) {
  buffer_[0] = '\0';
}

Str::Str(const char* s) : Str(s, s ? CheckedLength(strlen(s)) : 0, nullptr, 0) {}

// A NUL char gives the empty text: buffer_[0] is then the terminator itself.
Str::Str(char c) : buffer_(NewBuffer(30)), length_(c ? 1 : 0), capacity_(31) {
  buffer_[0] = c;
  buffer_[1] = '\0';
}

// The copy gets exactly length + 1 bytes, no slack, and its capacity equals that.
Str::Str(const Str& other)
    : buffer_(NewBuffer(other.length_)), length_(other.length_), capacity_(other.length_ + 1) {
  memcpy(buffer_, other.buffer_, static_cast<size_t>(length_) + 1);
}

Str::Str(const char* a, int32_t alen, const char* b, int32_t blen)
    : buffer_(nullptr), length_(0), capacity_(0) {
  int32_t total = CheckedLength(static_cast<size_t>(alen) + static_cast<size_t>(blen));
  // Example: joining "ab" and "cde" gives total 5, a 36-byte buffer and capacity 36.
  buffer_ = NewBuffer(total + 30);
  capacity_ = total + 31;
  if (alen) memcpy(buffer_, a, static_cast<size_t>(alen));
  if (blen) memcpy(buffer_ + alen, b, static_cast<size_t>(blen));
  length_ = total;
  buffer_[total] = '\0';
}

// Only owned buffers (capacity above zero) are freed; borrowed bytes are left to whoever lent
// them.
Str::~Str() {
  if (capacity_ > 0) delete[] buffer_;
}

Str& Str::operator=(const Str& other) {
  if (this == &other) return *this;
  Reserve(other.length_);  // other may borrow the same bytes: they stay put
  memcpy(buffer_, other.buffer_, static_cast<size_t>(other.length_) + 1);
  length_ = other.length_;
  return *this;
}

Str& Str::operator=(const char* s) {
  // Null clears the text; Own comes first so that a borrowed text is never written through.
  if (s == nullptr) {
    Own();
    length_ = 0;
    buffer_[0] = '\0';
    return *this;
  }
  int32_t n = CheckedLength(strlen(s));
  // Only an owned buffer that must grow is freed by Reserve, so only then must s be copied out
  // first; when n fits, memmove copes with the overlap, e.g. assigning GetChars() + 2 of "abcdef"
  // shifts "cdef" to the front.
  if (n >= capacity_ && capacity_ > 0) {
    // s may point into our own buffer: keep it alive until copied.
    if (std::less_equal<const char*>()(buffer_, s) &&
        std::less<const char*>()(s, buffer_ + capacity_)) {
      return *this = Str(s);
    }
  }
  Reserve(n);  // borrowed bytes are not freed, so s stays valid
  memmove(buffer_, s, static_cast<size_t>(n) + 1);
  length_ = n;
  return *this;
}

Str operator+(const Str& a, const Str& b) {
  return Str(a.buffer_, a.length_, b.buffer_, b.length_);
}

Str operator+(const Str& a, const char* b) {
  return Str(a.buffer_, a.length_, b, b ? CheckedLength(strlen(b)) : 0);
}

Str& Str::operator+=(const Str& other) {
  int32_t add = other.length_;
  int32_t total = CheckedLength(static_cast<size_t>(length_) + static_cast<size_t>(add));
  Reserve(total);  // other may be *this: its length was read before growing
  memmove(buffer_ + length_, other.buffer_, static_cast<size_t>(add));
  length_ = total;
  buffer_[length_] = '\0';
  return *this;
}

Str& Str::operator+=(char c) {
  // A NUL char is ignored, since it would end the text early.
  if (c == '\0') return *this;
  Reserve(CheckedLength(static_cast<size_t>(length_) + 1));
  buffer_[length_++] = c;
  buffer_[length_] = '\0';
  return *this;
}

Str& Str::Append(const char* data, int32_t n) {
  if (n <= 0) return *this;
  // The text stops at the first NUL: five bytes a, b, NUL, c, d append only "ab".
  const void* nul = memchr(data, '\0', static_cast<size_t>(n));
  if (nul != nullptr) n = static_cast<int32_t>(static_cast<const char*>(nul) - data);
  if (n == 0) return *this;
  // Growing frees the old buffer: remember where in it data lies, if it does.
  // (Borrowed bytes are not freed: data stays valid where it is.)
  bool own = capacity_ > 0 && std::less_equal<const char*>()(buffer_, data) &&
             std::less<const char*>()(data, buffer_ + capacity_);
  // If data is buffer_ + 3, offset 3 finds the same bytes in the grown buffer, which begins with a
  // copy of the old text.
  ptrdiff_t offset = own ? data - buffer_ : 0;
  int32_t total = CheckedLength(static_cast<size_t>(length_) + static_cast<size_t>(n));
  Reserve(total);
  if (own) data = buffer_ + offset;
  memmove(buffer_ + length_, data, static_cast<size_t>(n));
  length_ = total;
  buffer_[length_] = '\0';
  return *this;
}

void Str::Reserve(int32_t n) {
  // A borrowed Str has a negative capacity_, so it never returns here and always gets a copy of
  // its own.
  if (capacity_ > n) return;
  bool borrowed = capacity_ < 0;
  int64_t capacity = GetCapacity();
  // Growth goes in fourfold steps from the current capacity: capacity 31 and n = 40 give size 124
  // and capacity 125; n = 200 gives 496 and 497.
  if (capacity <= n) {
    int64_t size = capacity;
    while (size <= n) size *= 4;
    // Near the int32 limit the size is capped at INT32_MAX - 1, and if that is still not above n
    // the request fails.
    if (size + 1 > kMaxCapacity) size = kMaxCapacity - 1;
    if (size <= n) throw std::bad_alloc();
    capacity = size + 1;
  }
  char* grown = NewBuffer(static_cast<int32_t>(capacity - 1));
  memcpy(grown, buffer_, static_cast<size_t>(length_) + 1);
  // Borrowed bytes are left where they were, which is what lets callers keep pointers into them
  // across Reserve.
  if (!borrowed) delete[] buffer_;
  buffer_ = grown;
  capacity_ = static_cast<int32_t>(capacity);
}

int32_t Str::Find(char c, int32_t start) const {
  // A NUL is never found, since it cannot lie within the text; an empty text, or a start at or
  // past the end, gives length_ at once.
  if (length_ == 0 || start >= length_ || c == '\0') return length_;
  const void* hit = memchr(buffer_ + start, c, static_cast<size_t>(length_ - start));
  return hit ? static_cast<int32_t>(static_cast<const char*>(hit) - buffer_) : length_;
}

int32_t Str::Find(const char* s, int32_t start) const {
  size_t n = strlen(s);
  if (n == 0) return length_;
  int32_t pos = Find(s[0], start);
  // Each place of s's first char is tested in turn; a match needs n bytes left, so "abc" searched
  // for "cd" stops at pos 2 with one byte left and returns 3.
  while (pos < length_) {
    if (static_cast<size_t>(length_ - pos) >= n && memcmp(buffer_ + pos, s, n) == 0) return pos;
    pos = Find(s[0], pos + 1);
  }
  return length_;
}

Str Str::Mid(int32_t start, int32_t count) const {
  // Example: Mid(3, 10) of "abcdef" takes 3 bytes and gives "def"; a negative start or a count of
  // zero or less gives the empty text.
  if (start >= length_ || start < 0 || count <= 0) return Str();
  int32_t take = length_ - start < count ? length_ - start : count;
  return Str(buffer_ + start, take, nullptr, 0);
}

Str Str::Left(int32_t count) const {
  if (count <= 0) return Str();
  // Asking for the whole text or more returns an exact-size copy, not one with 30 bytes of slack.
  if (count < length_) return Str(buffer_, count, nullptr, 0);
  return Str(*this);
}

Str Str::CutLeft(int32_t count) {
  if (count == 0) return Str();
  // Left is taken before Delete, so the result holds the removed bytes; a negative count gives the
  // empty text and leaves this one whole.
  Str left = Left(count);
  Delete(0, count);
  return left;
}

void Str::Delete(int32_t start, int32_t count) {
  // With nothing to delete it returns before Own, so a borrowed text stays borrowed; the memmove
  // also moves the terminator.
  if (start >= length_ || count <= 0) return;
  Own();
  if (count > length_ - start) count = length_ - start;
  memmove(buffer_ + start, buffer_ + start + count,
          static_cast<size_t>(length_ - start - count) + 1);
  length_ -= count;
}

void Str::Truncate(int32_t n) {
  if (n < 0 || n >= length_) return;
  Own();
  length_ = n;
  buffer_[n] = '\0';
}

void Str::TrimLeft(char c) {
  int32_t i = 0;
  while (i < length_ && buffer_[i] == c) ++i;
  // When no char matches, Delete(0, 0) returns at once and nothing is copied or owned.
  Delete(0, i);
}

void Str::TrimRight(char c) {
  int32_t n = length_;
  while (n > 0 && buffer_[n - 1] == c) --n;
  Truncate(n);
}

void Str::TrimLeftAny(const char* set) {
  int32_t i = 0;
  while (i < length_ && strchr(set, buffer_[i]) != nullptr) ++i;
  Delete(0, i);
}

void Str::PadLeft(int32_t n, char fill) {
  if (length_ >= n) return;
  int32_t total = CheckedLength(static_cast<size_t>(n));
  // The padded text is built in a fresh buffer with 30 bytes of slack rather than grown by
  // Reserve: "7" padded to 3 with '0' gives "007" with capacity 34.
  char* padded = NewBuffer(total + 30);
  int32_t pad = total - length_;
  memset(padded, fill, static_cast<size_t>(pad));
  memcpy(padded + pad, buffer_, static_cast<size_t>(length_) + 1);
  if (capacity_ > 0) delete[] buffer_;
  buffer_ = padded;
  length_ = total;
  capacity_ = total + 31;
}

void Str::PadRight(int32_t n, char fill) {
  if (length_ >= n) return;
  // Unlike PadLeft, this grows by Reserve's fourfold rule.
  Reserve(n);
  memset(buffer_ + length_, fill, static_cast<size_t>(n - length_));
  length_ = n;
  buffer_[n] = '\0';
}

void Str::MakeLower() {
  int32_t first = 0;
  while (first < length_ && !(buffer_[first] >= 'A' && buffer_[first] <= 'Z')) ++first;
  // A text without uppercase ASCII letters is left as it is, even while borrowed; only bytes A to
  // Z change, whatever the locale.
  if (first == length_) return;
  Own();
  for (int32_t i = first; i < length_; ++i) {
    unsigned char b = static_cast<unsigned char>(buffer_[i]);
    if (b >= 'A' && b <= 'Z') buffer_[i] = static_cast<char>(b - 'A' + 'a');
  }
}

bool operator==(const Str& a, const char* b) {
  // Compares up to the first NUL on each side, as strcmp does.
  return strcmp(a.GetChars(), b) == 0;
}
bool operator!=(const Str& a, const char* b) {
  return !(a == b);
}
