// The Windows side of the tool's platform layer.
#include <fcntl.h>
#include <io.h>
#include <signal.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "tools/temporaries.h"
#include "tools/toolplatform.h"

namespace {

// Stays 0 until the first handled signal, then holds that signal's number for InterruptSignal to
// report.
volatile sig_atomic_t interrupt_signal = 0;

// The first signal is only recorded, so the tool can stop at a point of its own choosing. A second
// signal removes every remembered temporary and exits at once with 128 plus the signal number,
// e.g. SIGINT (2) gives 130.
void OnInterrupt(int signal_number) {
  if (interrupt_signal == 0) {
    interrupt_signal = signal_number;
    // The C library resets the handler before calling it.
    signal(signal_number, OnInterrupt);
    return;
  }
  RemoveRememberedTemporaries([](const char* path) { DeleteFileA(path); });
  _exit(128 + signal_number);
}

bool IsSlash(char c) {
  return c == '/' || c == '\\';
}

}  // namespace

FileFacts StatPath(const std::string& path) {
  FileFacts facts;
  struct _stat64 info;
  // On failure only error is set; the other fields keep their defaults.
  if (_stat64(path.c_str(), &info) != 0) {
    facts.error = errno;
    return facts;
  }
  facts.is_directory = (info.st_mode & _S_IFMT) == _S_IFDIR;
  facts.is_regular = (info.st_mode & _S_IFMT) == _S_IFREG;
  facts.size = static_cast<uint64_t>(info.st_size);
  // The volume serial number and file index name the file behind any link.
  HANDLE handle =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // If the file cannot be opened, device and inode keep their defaults while the rest stays valid.
  if (handle != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION file;
    if (GetFileInformationByHandle(handle, &file)) {
      facts.device = file.dwVolumeSerialNumber;
      // The two 32-bit halves of the file index are joined into one 64-bit number.
      facts.inode = (static_cast<uint64_t>(file.nFileIndexHigh) << 32) | file.nFileIndexLow;
    }
    CloseHandle(handle);
  }
  return facts;
}

FileFacts StatStandardInput() {
  FileFacts facts;
  HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  BY_HANDLE_FILE_INFORMATION file;
  // Only a disk file gets an identity here; a pipe or console reports ENOENT. Size is never filled
  // in.
  if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
      GetFileInformationByHandle(handle, &file)) {
    facts.is_regular = true;
    facts.device = file.dwVolumeSerialNumber;
    facts.inode = (static_cast<uint64_t>(file.nFileIndexHigh) << 32) | file.nFileIndexLow;
  } else {
    facts.error = ENOENT;
  }
  return facts;
}

// Returns 0 when the file opens for reading, otherwise the errno from fopen.
int CheckReadable(const std::string& path) {
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return errno;
  fclose(file);
  return 0;
}

// strerror can share one buffer across calls, so the text is copied into the string while the lock
// is held.
std::string ErrorText(int error) {
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  return strerror(error);
}

// Guesses why a write failed by checking, in order, a directory in the way, a missing or
// non-directory parent, and a full disk. Returns an empty string when none of these apply.
std::string WriteFailureReason(const std::string& path) {
  FileFacts target = StatPath(path);
  if (target.error == 0 && target.is_directory) return ErrorText(EISDIR);
  std::string folder = ParentDirectory(path);
  FileFacts parent = StatPath(folder);
  if (parent.error != 0) return ErrorText(parent.error);
  if (!parent.is_directory) return ErrorText(ENOTDIR);
  ULARGE_INTEGER available;
  if (GetDiskFreeSpaceExA(folder.c_str(), &available, nullptr, nullptr) &&
      available.QuadPart == 0) {
    return ErrorText(ENOSPC);
  }
  return "";
}

std::string MakeDirectories(const std::string& path) {
  // Tries each prefix that ends before a slash or at the end of the path. For "C:\a\b" that is
  // "C:" (skipped), "C:\a" and "C:\a\b". Starting at 1 means an empty prefix is never tried.
  for (size_t end = 1; end <= path.size(); ++end) {
    if (end < path.size() && !IsSlash(path[end])) continue;
    std::string part = path.substr(0, end);
    // "C:" and "\\server" are not folders to create.
    if (part.size() == 2 && part[1] == ':') continue;
    // Existing and access-denied folders are passed over; any other failure stops the loop. The
    // final StatPath call alone decides the result.
    if (!CreateDirectoryA(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS &&
        GetLastError() != ERROR_ACCESS_DENIED) {
      break;
    }
  }
  FileFacts facts = StatPath(path);
  if (facts.error != 0) return ErrorText(facts.error);
  if (!facts.is_directory) return ErrorText(ENOTDIR);
  return "";
}

// Examples: "file" gives ".", "C:file" gives "C:", "\x" gives "\", "C:\x" gives "C:\", and "a\b"
// gives "a".
std::string ParentDirectory(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) {
    return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : ".";
  }
  if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

// Examples: "C:file" gives "file", "a\b" gives "b", and "dir\" gives an empty name.
std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos && path.size() >= 2 && path[1] == ':') return path.substr(2);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool NamesIgnoreCase() {
  return true;
}

std::string CreateTemporary(std::string* path) {
  char folder[MAX_PATH + 1];
  char name[MAX_PATH + 1];
  DWORD length = GetTempPathA(sizeof folder, folder);
  // A result larger than the buffer is the size that would be needed, so the path did not fit.
  if (length == 0 || length > sizeof folder) return ErrorText(ENOENT);
  // With 0 as the unique number, GetTempFileNameA creates the file itself. Recording the name lets
  // the interrupt handler delete the file.
  if (GetTempFileNameA(folder, "tvx", 0, name) == 0) return ErrorText(EACCES);
  RememberTemporary(name);
  *path = name;
  return "";
}

void RemoveTemporary(const std::string& path) {
  // Forgotten first, so the interrupt handler does not try to delete the file again.
  ForgetTemporary(path);
  DeleteFileA(path.c_str());
}

void SetBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

bool IsTerminal(FILE* stream) {
  return _isatty(_fileno(stream)) != 0;
}

unsigned CoreCount() {
  // hardware_concurrency returns 0 when the count is unknown, so at least one is reported.
  unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

// The DLL's version resource would tell; the build's version is shown.
std::string LoadedLibraryVersion() {
  return "";
}

void TurnLibraryConsoleOff() {
  SetEnvironmentVariableA("TALVEX2Q7CONV_CONSOLE", "0");
}

void InstallInterruptHandlers() {
  signal(SIGINT, OnInterrupt);
  signal(SIGTERM, OnInterrupt);
  signal(SIGBREAK, OnInterrupt);
}

int InterruptSignal() {
  return interrupt_signal;
}

// Console control events reach the process on a thread of their own.
void BlockInterruptsInThisThread() {}
void UnblockInterruptsInThisThread() {}
