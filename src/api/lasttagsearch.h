// LastTagSearch: where the last "<" + name of a file begins that no later
// "<" + stop follows (each tag followed by a byte that cannot continue a
// name, or by the end of the file), searched from the end of the file so
// that a section near the end is found fast.
//
// The search can be shared by threads: the file is read in chunks counted
// from its end, and each thread that joins takes the next chunk nobody has
// taken. The tag in the chunk nearest the end wins (within a chunk, the
// last one), so the answer is that of a search on one thread. A thread
// stops at its first tag, and the search ends once every chunk between the
// end of the file and the tag found has been read.
#ifndef TALVEX_API_LASTTAGSEARCH_H_
#define TALVEX_API_LASTTAGSEARCH_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "text/str.h"

class LastTagSearch {
 public:
  static constexpr int64_t kChunk = int64_t{64} << 10;

  // `chunk` bytes are read at a time (tests use small ones).
  LastTagSearch(const Str& path, const char* name, const char* stop, int64_t chunk = kChunk);
  LastTagSearch(const LastTagSearch&) = delete;
  LastTagSearch& operator=(const LastTagSearch&) = delete;

  // Searches on this thread, while others may Help, until the answer is
  // known: the offset of the tag, or -1 when there is none before a stop
  // tag or the file could not be read up to it. Throws std::bad_alloc.
  int64_t Run();
  // Takes chunks on this thread until none is left worth reading, then
  // returns; at once when the search is over. Run's answer is the same
  // whether, when and how often this is called; it throws nothing (a
  // failure here leaves the chunks to Run).
  void Help() noexcept;

 private:
  enum Outcome { kNone, kTag, kStop, kUnread };

  // Takes and reads chunks with `file` (open, or null: Run's chunks are
  // then unread) until a tag is found or nothing is left to take.
  void Work(FILE* file, char* buffer);
  // What chunk `k` (0 is the last of the file) holds; *at is a tag's offset.
  Outcome Read(FILE* file, char* buffer, int64_t k, int64_t* at) const;

  const Str path_;
  const std::string needle_;
  const std::string barrier_;
  const int64_t chunk_;
  // A match may run past its chunk's end by its length and one byte.
  const int64_t overlap_;

  std::mutex mutex_;
  std::condition_variable idle_;
  int64_t size_ = -1;        // once sized_
  bool sized_ = false;       // the first to open the file has measured it
  bool over_ = false;        // Run has its answer: nothing more is taken
  int64_t next_ = 0;         // the next chunk to take
  int reading_ = 0;          // chunks taken and not yet done
  int64_t nearest_ = -1;     // the chunk of the tag nearest the end (-1: none yet)
  Outcome outcome_ = kNone;  // what that chunk held
  int64_t at_ = -1;          // its tag's offset, for kTag
};

#endif  // TALVEX_API_LASTTAGSEARCH_H_
