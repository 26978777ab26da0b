// The POSIX side of the tool's platform layer.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "talvex2q7conv.h"
#include "tools/temporaries.h"
#include "tools/toolplatform.h"

namespace {

// errno is read right after the failed call, before anything else can change it; on failure every
// other field stays zero.
FileFacts FromStat(int result, const struct stat& info) {
  FileFacts facts;
  if (result != 0) {
    facts.error = errno;
    return facts;
  }
  facts.is_directory = S_ISDIR(info.st_mode);
  facts.is_regular = S_ISREG(info.st_mode);
  facts.size = static_cast<uint64_t>(info.st_size);
  facts.device = static_cast<uint64_t>(info.st_dev);
  facts.inode = static_cast<uint64_t>(info.st_ino);
  return facts;
}

// 0 until the first interrupt; sig_atomic_t keeps the handler's write and the main thread's read
// whole.
volatile sig_atomic_t interrupt_signal = 0;

const int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// The first signal is only recorded. A second removes the temporaries and calls _exit, which,
// unlike exit, runs no atexit handlers or stdio flushing.
void OnInterrupt(int signal_number) {
  if (interrupt_signal == 0) {
    interrupt_signal = signal_number;
    return;
  }
  RemoveRememberedTemporaries([](const char* path) { unlink(path); });
  _exit(128 + signal_number);
}

}  // namespace

FileFacts StatPath(const std::string& path) {
  struct stat info;
  int result = stat(path.c_str(), &info);
  return FromStat(result, info);
}

FileFacts StatStandardInput() {
  struct stat info;
  int result = fstat(STDIN_FILENO, &info);
  return FromStat(result, info);
}

int CheckReadable(const std::string& path) {
  return access(path.c_str(), R_OK) == 0 ? 0 : errno;
}

std::string ErrorText(int error) {
  // strerror may return a shared buffer; the lock holds until its text has been copied into the
  // returned string.
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  return strerror(error);
}

std::string WriteFailureReason(const std::string& path) {
  FileFacts target = StatPath(path);
  // Causes are tried in order: the target is a folder, the parent is missing or not a folder, the
  // parent is not writable, then a full device.
  if (target.error == 0 && target.is_directory) return ErrorText(EISDIR);
  std::string folder = ParentDirectory(path);
  FileFacts parent = StatPath(folder);
  if (parent.error != 0) return ErrorText(parent.error);
  if (!parent.is_directory) return ErrorText(ENOTDIR);
  if (access(folder.c_str(), W_OK) != 0) return ErrorText(errno);
  // A full device shows no free blocks for us (after the failed write has
  // been removed it may show some again: then the reason stays unknown).
  struct statvfs space;
  if (statvfs(folder.c_str(), &space) == 0 && space.f_bavail == 0) return ErrorText(ENOSPC);
  return "";
}

std::string MakeDirectories(const std::string& path) {
  // Each prefix ending before a '/' in turn, then the whole path.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    std::string part = path.substr(0, end);
    // EEXIST is accepted, even when a file rather than a folder holds the name; the stat below
    // catches that case.
    if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      return ErrorText(errno);
    }
    if (end == std::string::npos) break;
  }
  FileFacts facts = StatPath(path);
  if (facts.error != 0) return ErrorText(facts.error);
  if (!facts.is_directory) return ErrorText(ENOTDIR);
  return "";
}

std::string ParentDirectory(const std::string& path) {
  size_t slash = path.find_last_of('/');
  // "a" gives ".", "/a" gives "/", and "a/b/c" gives "a/b".
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool NamesIgnoreCase() {
  // Names here always differ by case.
  return false;
}

std::string CreateTemporary(std::string* path) {
  const char* folder = getenv("TMPDIR");
  if (folder == nullptr || *folder == '\0') folder = "/tmp";
  std::string name = std::string(folder) + "/talvexconv-XXXXXX";
  // mkstemp replaces the Xs in place and creates the file for the owner only. The descriptor is
  // closed because the file is used by path afterwards.
  int fd = mkstemp(&name[0]);
  if (fd < 0) return ErrorText(errno);
  close(fd);
  RememberTemporary(name);
  *path = name;
  return "";
}

void RemoveTemporary(const std::string& path) {
  // The path is forgotten first, so a second interrupt during removal does not unlink it again.
  ForgetTemporary(path);
  unlink(path.c_str());
}

void SetBinaryStandardStreams() {}

bool IsTerminal(FILE* stream) {
  return isatty(fileno(stream)) != 0;
}

unsigned CoreCount() {
  unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency returns 0 when the count is unknown; at least one core is assumed.
  return cores == 0 ? 1 : cores;
}

std::string LoadedLibraryVersion() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&Talvex2Q7ConvertFile), &info) == 0 ||
      info.dli_fname == nullptr) {
    return "";
  }
  // libTalvex2Q7Conv.so.1 links to libTalvex2Q7Conv.so.1.0.0.
  char* real = realpath(info.dli_fname, nullptr);
  if (real == nullptr) return "";
  std::string file = BaseName(real);
  free(real);
  size_t at = file.find(".so.");
  // The text after ".so." is the version: "libname.so.1.0.0" gives "1.0.0".
  return at == std::string::npos ? "" : file.substr(at + 4);
}

void TurnLibraryConsoleOff() {
  setenv("TALVEX2Q7CONV_CONSOLE", "0", 1);
}

void InstallInterruptHandlers() {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // Reads and writes under way carry on rather than fail with EINTR.
  action.sa_flags = SA_RESTART;
  // SA_RESETHAND is not set, so the same handler is still in place for the second signal.
  for (int signal_number : kInterrupts) sigaction(signal_number, &action, nullptr);
  // With SIGPIPE ignored, a write to a closed pipe fails with EPIPE instead of ending the process.
  signal(SIGPIPE, SIG_IGN);
}

int InterruptSignal() {
  return interrupt_signal;
}

void BlockInterruptsInThisThread() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kInterrupts) sigaddset(&set, signal_number);
  // Only the calling thread's mask changes; threads it creates afterwards start with the same
  // mask.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void UnblockInterruptsInThisThread() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kInterrupts) sigaddset(&set, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}
