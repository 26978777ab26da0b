// OutputTarget: the operating system's side of an output file that appears
// whole or not at all (OutputFile buffers and reports on top of it).
//
// What is at the output path decides how it is written:
//   - nothing, or a regular file: a new file is written where no other
//     program can see or redirect it, and given the output's name only when
//     it is complete. On Linux it is an unnamed file in the output's folder
//     (linked in at the end); on Windows a file whose deletion is pending
//     until the end. So a run that ends in any way (even killed) leaves no
//     temporary file. Where that is not possible, a named temporary file of
//     a short, unpredictable name in the same folder is created exclusively
//     and never through a link, and removed again on failure.
//   - a symbolic link (or a chain of them): what the link finally names is
//     written as above; the link itself stays.
//   - a device, pipe or other special file: the bytes are written into it
//     directly, as a shell redirection would; it is never replaced.
//   - a directory: refused.
// New files get the permissions the process's umask gives.
#ifndef TALVEX_API_OUTPUTTARGET_H_
#define TALVEX_API_OUTPUTTARGET_H_

#include <cstddef>
#include <cstdint>

#include "text/str.h"

class OutputTarget {
 public:
  OutputTarget() = default;
  OutputTarget(const OutputTarget&) = delete;
  OutputTarget& operator=(const OutputTarget&) = delete;
  ~OutputTarget() { Discard(); }

  // Prepares writing to `path`; false (with nothing changed) when the path
  // cannot be written.
  bool Open(const char* path);
  // Writes all `size` bytes, or returns false.
  bool Write(const char* data, size_t size);
  // Puts the written file in place; false when that fails, and then no
  // new file is left. Ends the target either way.
  bool Commit();
  // Drops what was written; a new file goes away. Safe to call twice.
  void Discard();
  // Whether the open target is a new file out of sight until Commit, so
  // that what was written can still be taken back.
  bool Hidden() const { return kind_ == Kind::kUnnamed || kind_ == Kind::kNamed; }

 private:
  enum class Kind {
    kNone,     // not open
    kUnnamed,  // a file without a name yet (Linux), or one pending deletion (Windows)
    kNamed,    // a temporary file with a name of its own
    kDirect,   // the special file at the path itself
  };

  Kind kind_ = Kind::kNone;
  intptr_t file_ = -1;    // the file descriptor, or the Windows handle
  intptr_t folder_ = -1;  // the output's folder, opened (POSIX)
  Str folder_path_;       // the output's folder, as a path prefix (Windows)
  Str name_;              // the output's name in that folder
  Str temp_name_;         // the temporary name in that folder (kNamed)
};

// Whether an output at `path` would be a new file that appears only at
// Commit (nothing is there, or a regular file, or links to either), so that
// it may be written before the run knows that it will succeed. Only looks:
// opens nothing, since opening a pipe or device can wait or have effects.
bool OutputWaitsForCommit(const char* path);

// A short name for a temporary file that no one can guess: `prefix`, 12
// random letters and digits and ".tmp".
Str RandomTempName(const char* prefix);

#endif  // TALVEX_API_OUTPUTTARGET_H_
