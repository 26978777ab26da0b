// The output target on POSIX systems. On Linux the new file is made with
// O_TMPFILE in the output's folder: it has no name while it is written, so
// a killed run leaves nothing, and it is linked in under the output's name
// at the end. Everything is done relative to the opened folder, so an
// output path close to the length limits needs no longer temporary path.
#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "api/outputtarget.h"
#include "api/platform.h"

namespace {

const char kTempPrefix[] = ".tvx-";
constexpr int kNameTries = 100;

#ifndef O_PATH
#define O_PATH O_RDONLY
#endif

void CloseKeepingErrno(intptr_t fd) {
  int saved = errno;
  close(static_cast<int>(fd));
  errno = saved;
}

// Follows the symbolic links that `path` ends in (a chain of them, as the
// system would) to what they finally name: `target`, with its `info` when
// it `exists`. A link may name a file that does not exist yet. False when
// the path cannot be looked at (a loop, a component that is no folder) or
// leads through a link of the system's own under /proc (EXDEV).
bool FollowLinks(const char* path, Str* target, struct stat* info, bool* exists) {
  Str current(path);
  for (int hops = 0; hops < 40; ++hops) {
    if (lstat(current.GetChars(), info) != 0) {
      if (errno != ENOENT) return false;
      *exists = false;
      *target = current;
      return true;
    }
    if (!S_ISLNK(info->st_mode)) {
      *exists = true;
      *target = current;
      return true;
    }
    // The links under /proc stand for open files; their text only names
    // what the file was called.
    if (strncmp(current.GetChars(), "/proc/", 6) == 0) {
      errno = EXDEV;
      return false;
    }
    char link[PATH_MAX];
    ssize_t length = readlink(current.GetChars(), link, sizeof link);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof link) return false;
    link[length] = '\0';
    if (link[0] == '/') {
      current = link;
    } else {
      // Relative to the folder that holds the link.
      int32_t slash = current.GetLength();
      while (slash > 0 && current.At(slash - 1) != '/') --slash;
      current = current.Left(slash) + link;
    }
  }
  errno = ELOOP;
  return false;
}

enum class PathKind {
  kNew,        // nothing there yet: a file is created at the target
  kRegular,    // a regular file, found by name: the target is replaced
  kWriteInto,  // a device, pipe or socket, or a file reached only through
               // a link of the system's own (/dev/stdout, /proc/self/fd/N)
  kDirectory,
  kBroken,  // cannot be looked at (a link loop, a file used as a folder)
};

// What `path` names, and for kNew and kRegular the path of the file to
// create or replace. The system's own view (stat) decides what is there;
// following the links by name must lead to the same file, and not through
// the links under /proc that stand for open files (a file reached that way
// is written into, so that its other users keep seeing it).
PathKind LookAtOutput(const char* path, Str* target) {
  struct stat seen, info;
  bool exists = false;
  if (stat(path, &seen) == 0) {
    if (S_ISDIR(seen.st_mode)) return PathKind::kDirectory;
    if (!S_ISREG(seen.st_mode)) return PathKind::kWriteInto;
    if (FollowLinks(path, target, &info, &exists) && exists && info.st_dev == seen.st_dev &&
        info.st_ino == seen.st_ino) {
      return PathKind::kRegular;
    }
    return PathKind::kWriteInto;
  }
  if (errno != ENOENT || !FollowLinks(path, target, &info, &exists) || exists) {
    return PathKind::kBroken;
  }
  return PathKind::kNew;
}

}  // namespace

void DeleteRegularFile(const char* path) {
  Str target;
  if (LookAtOutput(path, &target) == PathKind::kRegular) unlink(target.GetChars());
}

bool OutputWaitsForCommit(const char* path) {
  Str target;
  PathKind kind = LookAtOutput(path, &target);
  return kind == PathKind::kNew || kind == PathKind::kRegular;
}

void ReleaseOutputReaders(const char* path) {
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISFIFO(info.st_mode)) return;
  // Opened without waiting: fails when no one reads, and otherwise the
  // close ends the reader's input.
  int fd = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) close(fd);
}

bool OutputTarget::Open(const char* path) {
  Discard();
  Str target;
  PathKind kind = LookAtOutput(path, &target);
  if (kind == PathKind::kDirectory || kind == PathKind::kBroken) return false;

  if (kind == PathKind::kWriteInto) {
    // Written into as a shell redirection would (opening a pipe waits for
    // its reader), never replaced.
    int fd = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    // A regular file behind /dev/stdout is emptied first, as ">" does.
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) ||
        (S_ISREG(info.st_mode) && ftruncate(fd, 0) != 0)) {
      CloseKeepingErrno(fd);
      return false;
    }
    file_ = fd;
    kind_ = Kind::kDirect;
    return true;
  }

  int32_t slash = target.GetLength();
  while (slash > 0 && target.At(slash - 1) != '/') --slash;
  name_ = target.Mid(slash, target.GetLength() - slash);
  if (name_.GetLength() == 0) return false;  // "folder/" names no file
  Str folder = slash == 0 ? Str(".") : target.Left(slash);
  int folder_fd = open(folder.GetChars(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return false;
  folder_ = folder_fd;

#ifdef O_TMPFILE
  int fd = openat(folder_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) {
    // Linking it in at the end goes through /proc.
    char proc[64];
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (access(proc, F_OK) == 0) {
      file_ = fd;
      kind_ = Kind::kUnnamed;
      return true;
    }
    close(fd);
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    // Not a file system without unnamed files: the folder is unwritable
    // or full, and a named file would fail the same way.
    CloseKeepingErrno(folder_);
    folder_ = -1;
    return false;
  }
#endif

  for (int tries = 0; tries < kNameTries; ++tries) {
    Str temp = RandomTempName(kTempPrefix);
    int named = openat(folder_fd, temp.GetChars(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (named >= 0) {
      file_ = named;
      temp_name_ = temp;
      kind_ = Kind::kNamed;
      return true;
    }
    if (errno != EEXIST) break;
  }
  CloseKeepingErrno(folder_);
  folder_ = -1;
  return false;
}

bool OutputTarget::Write(const char* data, size_t size) {
  if (kind_ == Kind::kNone) return false;
  // A pipe whose reader has gone must fail the write, not end the host.
  QuietWrites quiet;
  while (size > 0) {
    size_t chunk = size < (size_t{1} << 30) ? size : (size_t{1} << 30);
    ssize_t written = write(static_cast<int>(file_), data, chunk);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool OutputTarget::Commit() {
  bool ok = false;
  int fd = static_cast<int>(file_);
  int folder = static_cast<int>(folder_);
  switch (kind_) {
    case Kind::kNone:
      return false;
    case Kind::kDirect:
      ok = close(fd) == 0;
      break;
    case Kind::kUnnamed: {
      char proc[64];
      snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
      // The output's name is free (the run deleted the old file), so the
      // file usually goes there at once; when something has taken the name
      // since, the file gets a temporary name and replaces it.
      ok = linkat(AT_FDCWD, proc, folder, name_.GetChars(), AT_SYMLINK_FOLLOW) == 0;
      for (int tries = 0; !ok && errno == EEXIST && tries < kNameTries; ++tries) {
        Str temp = RandomTempName(kTempPrefix);
        if (linkat(AT_FDCWD, proc, folder, temp.GetChars(), AT_SYMLINK_FOLLOW) != 0) continue;
        ok = renameat(folder, temp.GetChars(), folder, name_.GetChars()) == 0;
        if (!ok) unlinkat(folder, temp.GetChars(), 0);
        break;
      }
      // Some file systems report write errors only when the file is closed.
      if (close(fd) != 0 && ok) {
        unlinkat(folder, name_.GetChars(), 0);
        ok = false;
      }
      break;
    }
    case Kind::kNamed:
      ok = close(fd) == 0 && renameat(folder, temp_name_.GetChars(), folder, name_.GetChars()) == 0;
      if (!ok) unlinkat(folder, temp_name_.GetChars(), 0);
      break;
  }
  if (folder >= 0) close(folder);
  kind_ = Kind::kNone;
  file_ = -1;
  folder_ = -1;
  return ok;
}

void OutputTarget::Discard() {
  int saved = errno;
  if (kind_ != Kind::kNone) close(static_cast<int>(file_));
  if (kind_ == Kind::kNamed) unlinkat(static_cast<int>(folder_), temp_name_.GetChars(), 0);
  // Open may have got as far as the folder when an allocation failed.
  if (folder_ >= 0) close(static_cast<int>(folder_));
  kind_ = Kind::kNone;
  file_ = -1;
  folder_ = -1;
  errno = saved;
}

#endif  // !_WIN32
