// Str: the library's one byte string, and the type every error is thrown as.
//
// A Str owns a NUL-terminated heap buffer together with its length and
// capacity (capacity counts the terminator, so capacity > length always).
// Sizes are part of the contract: a Str built from text gets 30 bytes of
// slack, a copy is exactly as large as its text, and growth multiplies the
// capacity by four. Nothing here tests for allocation failure: operator new
// throws std::bad_alloc, which the exported functions report as
// "Not enough memory!". Every operation leaves the Str unchanged when an
// allocation fails.
//
// A Str may also borrow its bytes (Borrow): the XML tree keeps millions of
// names and texts in a few large blocks instead of a heap block each. A
// borrowed Str reads like any other and reports the capacity it was given;
// the first change copies its text into a buffer of its own of that
// capacity, so no operation can tell the two apart by its result.
#ifndef TALVEX_TEXT_STR_H_
#define TALVEX_TEXT_STR_H_

#include <cstdint>

class Str {
 public:
  Str();
  Str(const char* s);  // NOLINT: implicit so messages can be built from literals
  explicit Str(char c);
  Str(const Str& other);
  ~Str();

  // A Str that reads the `length` bytes at `bytes` (NUL-terminated there)
  // without copying them and reports `capacity` (> length) as its own. The
  // bytes must stay unchanged for as long as this Str has not been changed;
  // copies of it get buffers of their own.
  static Str Borrow(const char* bytes, int32_t length, int32_t capacity) {
    return Str(Borrowed(), bytes, length, capacity);
  }

  Str& operator=(const Str& other);
  Str& operator=(const char* s);

  friend Str operator+(const Str& a, const Str& b);
  friend Str operator+(const Str& a, const char* b);
  Str& operator+=(const Str& other);
  Str& operator+=(char c);
  // Appends n bytes of data (up to a NUL among them, which ends the text);
  // grows by the same rule as operator+=. data may point into this Str.
  Str& Append(const char* data, int32_t n);

  const char* GetChars() const { return buffer_; }
  int32_t GetLength() const { return length_; }
  int32_t GetCapacity() const { return capacity_ < 0 ? -capacity_ : capacity_; }
  char& At(int32_t index) {
    if (capacity_ < 0) Own();
    return buffer_[index];
  }
  char At(int32_t index) const { return buffer_[index]; }

  // Searches return the length when nothing is found.
  int32_t Find(char c, int32_t start) const;
  int32_t Find(const char* s, int32_t start) const;
  bool Contains(char c) const { return Find(c, 0) < length_; }

  Str Mid(int32_t start, int32_t count) const;
  Str Left(int32_t count) const;
  Str CutLeft(int32_t count);

  void Delete(int32_t start, int32_t count);
  void Truncate(int32_t n);
  void TrimLeft(char c);
  void TrimRight(char c);
  void Trim(char c) {
    TrimLeft(c);
    TrimRight(c);
  }
  void TrimLeftAny(const char* set);
  void PadLeft(int32_t n, char fill);
  void PadRight(int32_t n, char fill);
  void MakeLower();

 private:
  // The joined text a + b in a fresh buffer with 30 bytes of slack.
  Str(const char* a, int32_t alen, const char* b, int32_t blen);
  struct Borrowed {};
  Str(Borrowed, const char* bytes, int32_t length, int32_t capacity)
      : buffer_(const_cast<char*>(bytes)), length_(length), capacity_(-capacity) {}

  // Growth rule: capacity > n afterwards, and the buffer is our own.
  void Reserve(int32_t n);
  // Makes a borrowed text our own, at the capacity it reports.
  void Own() { Reserve(0); }
  static char* NewBuffer(int32_t n);

  char* buffer_;
  int32_t length_;
  int32_t capacity_;  // negative while the bytes are borrowed
};

bool operator==(const Str& a, const char* b);
bool operator!=(const Str& a, const char* b);

#endif  // TALVEX_TEXT_STR_H_
