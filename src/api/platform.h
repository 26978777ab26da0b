// What the library needs from the operating system, and the only place
// that knows which one it runs on: the process environment, the warning box
// of the error channel, the version data of the host executable, and the
// file and signal services that keep a failed run from harming the host or
// what the output path names. platform_win.cc uses the Windows services,
// platform_posix.cc their equivalents documented in the public header.
#ifndef TALVEX_API_PLATFORM_H_
#define TALVEX_API_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "text/str.h"

// True when the environment variable `name` of the calling process is set
// to exactly `value`. Read at each call from the process environment itself
// (on Windows not a C library's copy of it), so a host that sets the
// variable at run time is heard.
bool EnvironmentEquals(const char* name, const char* value);

// Shows a warning with an OK button and returns when it is dismissed.
void ShowWarningBox(const char* message, const char* caption);

// The version data of the calling process's executable.
struct HostVersion {
  bool found = false;           // any version data at all
  bool has_fixed_info = false;  // the product version below is valid
  uint16_t major = 0, minor = 0, build = 0, revision = 0;
  bool prerelease = false;
  bool has_comments = false;
  Str comments;
};

// True when both paths name one existing file (also through links).
bool IsSameFile(const char* a, const char* b);

// Deletes the regular file at `path` when there is one, or the one that a
// symbolic link there leads to (the link stays). A directory, device, pipe
// or socket is never removed. A failure is not reported: writing the new
// file reports it.
void DeleteRegularFile(const char* path);

// After a failed run: a pipe at `path` (or behind a link there) is opened
// and closed at once when someone waits to read it, so the reader gets an
// empty input instead of waiting for ever. Nothing is written.
void ReleaseOutputReaders(const char* path);

// While it exists, writes of the calling thread to a pipe whose reader has
// gone, or to the terminal from the background, fail (or go ahead) instead
// of sending the signal that would end or stop the host (SIGPIPE, SIGTTOU).
// A SIGPIPE raised meanwhile is taken back; one pending before is kept.
class QuietWrites {
 public:
  QuietWrites();
  ~QuietWrites();
  QuietWrites(const QuietWrites&) = delete;
  QuietWrites& operator=(const QuietWrites&) = delete;

 private:
  alignas(8) unsigned char saved_mask_[128];  // the thread's signal mask before
  bool active_ = false;
  bool pipe_was_pending_ = false;
};

// Seek and tell on a stdio stream with 64-bit offsets, for files past
// 2 GB on every platform: what fseeko/ftello do.
int SeekFile(FILE* file, int64_t offset, int origin);
int64_t TellFile(FILE* file);
// The size of the regular file at `path` (links followed), or -1 when
// there is none or it is something else.
int64_t RegularFileSize(const char* path);

// The large page size that big, soon filled blocks of memory are laid out
// for (2 MiB on x86); 0 where AdviseLargePages does nothing, so that no
// address space is spent on the layout (it is scarce in a 32-bit process).
#ifdef _WIN32
constexpr size_t kLargePageSize = 0;
#else
constexpr size_t kLargePageSize = size_t{2} << 20;
#endif
// Asks the system to back the `size` bytes at `start` (on a kLargePageSize
// boundary, a multiple of it long) with large pages: one page fault and one
// page instead of hundreds. Only a hint: where the system has no such
// service, or declines, nothing changes.
void AdviseLargePages(void* start, size_t size) noexcept;

// Fills `version`; returns false when the executable has no version data.
bool ReadHostVersion(HostVersion* version);

#endif  // TALVEX_API_PLATFORM_H_
