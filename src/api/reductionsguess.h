// ReductionsGuess: a streamed Q7 conversion's guess at the job's Reductions
// (see streamconvert.h), read from the last "<Reductions" after the last
// "</FieldBook" of the file: quickly by Q7ScanReductions where the section
// is laid out the usual way, else parsed.
//
// On two threads, both search for the section (see LastTagSearch), and the
// quick read is cut in two at a "<Point>" line a little past the middle of
// the section: one thread reads the first half, the other the rest, and then
// joins their Points. Where both halves are read, the index is the one a
// single read gives: the first half must end between two children of the
// section, where a read keeps nothing but that the section is open, and the
// second goes on from there. Where either gives up (the line is inside a
// Point, or after the section, or the layout is not the usual one), the
// section is parsed, as after a single read that gives up. Either way this is
// only a guess: the real section is checked against it as it streams past and
// a wrong guess converts the file again, so a half that gives up costs time,
// never an output byte or a message.
#ifndef TALVEX_API_REDUCTIONSGUESS_H_
#define TALVEX_API_REDUCTIONSGUESS_H_

#include <condition_variable>
#include <exception>
#include <mutex>

#include "api/lasttagsearch.h"
#include "api/loader.h"
#include "q7/q7reductionindex.h"
#include "text/str.h"

class ReductionsGuess {
 public:
  // The share of the section the first half reads: more than half, since
  // the thread that reads the rest then joins the halves and finishes the
  // index (it prepares the memory for that while the first half is read).
  static constexpr double kFirstShare = 9.0 / 16;

  // The guess at the Reductions of the file at `path` goes into `index`
  // (neither owned), finished once made.
  ReductionsGuess(const Str& path, Q7ReductionIndex* index);
  ReductionsGuess(const ReductionsGuess&) = delete;
  ReductionsGuess& operator=(const ReductionsGuess&) = delete;

  // The whole guess on this thread. Throws std::bad_alloc.
  void Make();

  // The guess on two threads: ReadFirstHalf runs on one while Complete runs
  // on the other. ReadFirstHalf must run once whenever Complete runs, which
  // waits for it; it throws nothing (a failure is Complete's to throw).
  // Complete helps the search for the section, reads the rest, joins the
  // halves and throws std::bad_alloc (its own or ReadFirstHalf's).
  void ReadFirstHalf() noexcept;
  void Complete();

 private:
  // Parses the section where the quick read gave up, and finishes.
  void Conclude(bool read);

  const Str& path_;
  Q7ReductionIndex* index_;
  // The search for the section, which Complete helps while it waits.
  LastTagSearch search_;

  // Written by ReadFirstHalf before it says so under mutex_.
  TalvexElementPlace place_;    // once located_
  bool firstRead_ = false;      // once firstDone_: the first half was read
  std::exception_ptr failure_;  // once firstDone_: what ReadFirstHalf threw
  Q7ReductionIndex rest_;       // Complete's own: the Points of the second half

  std::mutex mutex_;
  std::condition_variable changed_;
  bool located_ = false;
  bool firstDone_ = false;
};

#endif  // TALVEX_API_REDUCTIONSGUESS_H_
