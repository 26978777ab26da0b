// The platform layer on systems without the Windows services: the warning
// goes to standard error, the version data comes from a text file beside
// the executable (see the public header for its form).
#ifndef _WIN32

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api/platform.h"
#include "text/numbers.h"

bool EnvironmentEquals(const char* name, const char* value) {
  const char* set = getenv(name);
  return set != nullptr && strcmp(set, value) == 0;
}

void ShowWarningBox(const char* message, const char* caption) {
  fprintf(stderr, "warning: %s: %s\n", caption, message);
  fflush(stderr);
}

// Blocks SIGPIPE and SIGTTOU for this thread alone and keeps the old mask in saved_mask_ for the
// destructor. errno is saved and restored so the caller's value outlives the constructor.
QuietWrites::QuietWrites() {
  static_assert(sizeof(sigset_t) <= sizeof saved_mask_, "room for a signal mask");
  sigset_t quiet;
  sigemptyset(&quiet);
  sigaddset(&quiet, SIGPIPE);
  sigaddset(&quiet, SIGTTOU);  // blocked, a background write goes ahead
  int saved_errno = errno;
  active_ = pthread_sigmask(SIG_BLOCK, &quiet, reinterpret_cast<sigset_t*>(saved_mask_)) == 0;
  sigset_t pending;
  // Checked only once the block holds: a SIGPIPE already pending is left for the destructor to let
  // through, not swallowed as if it were ours.
  pipe_was_pending_ = active_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  errno = saved_errno;
}

QuietWrites::~QuietWrites() {
  if (!active_) return;
  int saved_errno = errno;
  sigset_t pending;
  // Draining must come before the mask is restored, since unblocking would deliver any pending
  // SIGPIPE at once.
  if (!pipe_was_pending_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
    // Ours: take it back before the mask is restored, or it would arrive.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    const struct timespec no_wait = {0, 0};
    // A zero timeout takes the pending signal without waiting; the loop repeats only when
    // interrupted, and ends with EAGAIN when nothing is left.
    while (sigtimedwait(&pipe, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(saved_mask_), nullptr);
  errno = saved_errno;
}

// stat follows links, so a link and its target compare equal; false when either path cannot be
// read.
bool IsSameFile(const char* a, const char* b) {
  struct stat first, second;
  if (stat(a, &first) != 0 || stat(b, &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

namespace {

// Reads "a.b.c.d" (missing parts are 0); false when it does not start with
// a number.
bool ParseProductVersion(const char* text, HostVersion* version) {
  uint16_t* parts[] = {&version->major, &version->minor, &version->build, &version->revision};
  const char* p = text;
  for (int i = 0; i < 4; ++i) {
    uint32_t value = 0;
    const char* end = ParseInteger(p, 10, &value);
    // No number here: "7." still counts, with only major set, but text without a leading digit
    // does not. Parts not reached keep their earlier values.
    if (end == nullptr) return i > 0;
    *parts[i] = static_cast<uint16_t>(value);
    if (*end != '.') return true;
    p = end + 1;
  }
  return true;
}

}  // namespace

bool ReadHostVersion(HostVersion* version) {
  char exe[4096];
  // readlink does not terminate what it writes, hence the byte kept free for the '\0'.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return false;
  exe[n] = '\0';
  // "/usr/bin/host" becomes "/usr/bin/host.version".
  Str path = Str(exe) + ".version";
  FILE* file = fopen(path.GetChars(), "rb");
  if (file == nullptr) return false;
  // Set as soon as the file opens, even if no line in it is recognised.
  version->found = true;

  char line[4096];
  while (fgets(line, sizeof line, file) != nullptr) {
    size_t length = strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = 0;
    // 15, 11 and 9 are the lengths of the keys; a later line with the same key wins.
    if (strncmp(line, "ProductVersion=", 15) == 0) {
      version->has_fixed_info = ParseProductVersion(line + 15, version);
    } else if (strncmp(line, "Prerelease=", 11) == 0) {
      version->prerelease = ReadDouble(line + 11) != 0.0;
    } else if (strncmp(line, "Comments=", 9) == 0) {
      version->has_comments = true;
      version->comments = line + 9;
    }
  }
  fclose(file);
  return true;
}

int SeekFile(FILE* file, int64_t offset, int origin) {
  return fseeko(file, static_cast<off_t>(offset), origin);
}

int64_t TellFile(FILE* file) {
  return static_cast<int64_t>(ftello(file));
}

int64_t RegularFileSize(const char* path) {
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<int64_t>(info.st_size);
}

void AdviseLargePages(void* start, size_t size) noexcept {
#ifdef MADV_HUGEPAGE
  int saved_errno = errno;
  // Failure is ignored, so errno is put back as it was.
  madvise(start, size, MADV_HUGEPAGE);
  errno = saved_errno;
#else
  (void)start;
  (void)size;
#endif
}

#endif  // !_WIN32
