// ConvertTalvexFile: one conversion from input path to line list, record by
// record while the file is parsed, so that the document is never held
// whole: each field-book record is converted as soon as its element has
// ended, and released.
//
// The result is exactly that of loading the whole tree and converting it
// afterwards (LoadTalvexFile, then the converter's Convert):
// - Conversion starts at the field book, with the root's attributes and the
//   sections before it. A field book that comes before any Environment is
//   kept whole and converted at the end, as is everything when there is no
//   field book (Convert then reports what is missing).
// - The first failure of the conversion is kept while the file is parsed to
//   its end: a syntax or ampersand error anywhere still wins.
// - Q7 point records need the job's Reductions, which come after the field
//   book. They are read first from the last "<Reductions" after the last
//   "</FieldBook" of the file (a guess: the file is searched from its end;
//   the section is read by Q7ScanReductions, or parsed where that gives up).
//   The real section, the first Reductions child of the root, is indexed as
//   it streams past; when it differs from the guess, the file is converted
//   once more with it. Reductions before the field book are used as they
//   are. Below kQ7StreamFromBytes, where the tree costs little memory and
//   the guess would cost time, and for a pipe, the field book is kept whole
//   and converted after the Reductions.
// - From kPipelineFromBytes on, on a machine with more than one processor,
//   the records are converted on a second thread while this one parses on
//   (RecordPipeline), and the Q7 guess is read in two halves, one on each
//   thread, before the records are converted (ReductionsGuess; a pipe, of
//   no known size, stays on one thread). The result is
//   the same as on one thread, failures and their precedence included;
//   where no thread can be had, all runs on this one.
// - On two threads, once the field book has ended, the second thread runs
//   the converter's end and renders the lines into a new output file that
//   no one sees yet, while this one parses the rest of the file. The file
//   is put in place only when the conversion then succeeds with its guess
//   confirmed; otherwise it is dropped and everything happens as it would
//   without it (a second pass, the same failures, the output written at
//   the end). A device or pipe at the output path is never written early:
//   its bytes could not be taken back.
// Sections the conversion does not read are parsed but not kept.
#ifndef TALVEX_API_STREAMCONVERT_H_
#define TALVEX_API_STREAMCONVERT_H_

#include <cstddef>
#include <cstdint>

#include "api/recordpipeline.h"
#include "q7/q7linelist.h"
#include "text/str.h"
#include "vorn/vornlinelist.h"

// Converts the Talvex file at `path` into `list` (see above). Throws what
// LoadTalvexFile and the converter's Convert throw.
void ConvertTalvexFile(const Str& path, CQ7LineList& list);
void ConvertTalvexFile(const Str& path, CVornLineList& list);

// Q7 input files from this size on are streamed.
constexpr int64_t kQ7StreamFromBytes = int64_t{4} << 20;
// Input files from this size on convert on two threads.
constexpr int64_t kPipelineFromBytes = int64_t{4} << 20;

// How a conversion runs: the library's choice, or the tests'.
struct StreamOptions {
  // Q7 files from this size on are streamed (the tests stream small files
  // too).
  int64_t streamFromBytes = kQ7StreamFromBytes;
  // Files from this size on convert on two threads (negative: never)...
  int64_t pipelineFromBytes = kPipelineFromBytes;
  // ... when the machine has more than one processor.
  bool pipelineNeedsProcessors = true;
  // The records go to the second thread in batches of about this many
  // bytes (0: one by one).
  size_t batchBytes = RecordPipeline::kBatchBytes;
};
void ConvertTalvexFile(const Str& path, CQ7LineList& list, const StreamOptions& options);
void ConvertTalvexFile(const Str& path, CVornLineList& list, const StreamOptions& options);
// The Q7 conversion that also writes the lines to `output` (as
// CQ7LineList::WriteFile would) where it can do so while the file is still
// parsed (see above). True when `output` has been written and put in
// place; false when the caller is to write it. Throws what the conversion
// throws, and "cannot write the file <path>" when putting the written file
// in place fails.
bool ConvertTalvexFile(const Str& path, CQ7LineList& list, const Str& output,
                       const StreamOptions& options = StreamOptions());
// The Q7 conversion with another size from which files are streamed.
void ConvertTalvexFile(const Str& path, CQ7LineList& list, int64_t streamFromBytes);

#endif  // TALVEX_API_STREAMCONVERT_H_
