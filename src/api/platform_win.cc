// The platform layer on Windows: the real message box, file identity and
// deletion through the Win32 file API, and the version resource of the host
// executable.
#ifdef _WIN32

#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/platform.h"

bool EnvironmentEquals(const char* name, const char* value) {
  // Hosts set variables with SetEnvironmentVariable (directly or through
  // their own C library), which the C library linked here does not see.
  char set[64];
  DWORD length = GetEnvironmentVariableA(name, set, sizeof set);
  return length > 0 && length < sizeof set && strcmp(set, value) == 0;
}

void ShowWarningBox(const char* message, const char* caption) {
  MessageBoxA(nullptr, message, caption, MB_OK | MB_ICONWARNING);
}

namespace {

bool FileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION* info) {
  HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = GetFileInformationByHandle(file, info) != 0;
  CloseHandle(file);
  return ok;
}

}  // namespace

bool IsSameFile(const char* a, const char* b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  if (!FileIdentity(a, &first) || !FileIdentity(b, &second)) return false;
  return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

void DeleteRegularFile(const char* path) {
  // Only a file: a device name ("NUL", "CON") or a folder stays.
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  DeleteFileA(path);
}

void ReleaseOutputReaders(const char*) {}

// Windows sends no signal for a write to a closed pipe.
QuietWrites::QuietWrites() {}
QuietWrites::~QuietWrites() {}

bool ReadHostVersion(HostVersion* version) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A path cut short at MAX_PATH would name some other file (and older
  // systems leave it unterminated).
  if (length == 0 || length >= MAX_PATH) return false;
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (size == 0 || size >= 0xFFFF) return false;
  std::vector<char> block(size);
  if (!GetFileVersionInfoA(path, 0, size, block.data())) return false;
  version->found = true;

  VS_FIXEDFILEINFO* info = nullptr;
  UINT info_size = 0;
  if (VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&info), &info_size) &&
      info != nullptr && info_size >= sizeof(VS_FIXEDFILEINFO)) {
    version->has_fixed_info = true;
    version->major = HIWORD(info->dwProductVersionMS);
    version->minor = LOWORD(info->dwProductVersionMS);
    version->build = HIWORD(info->dwProductVersionLS);
    version->revision = LOWORD(info->dwProductVersionLS);
    version->prerelease = (info->dwFileFlags & VS_FF_PRERELEASE) != 0;
  }
  char* comments = nullptr;
  UINT comments_size = 0;  // in characters, the terminator included
  if (VerQueryValueA(block.data(), "\\StringFileInfo\\000004b0\\Comments",
                     reinterpret_cast<void**>(&comments), &comments_size) &&
      comments != nullptr) {
    // Read no further than the value's stated size, terminated or not.
    const char* end = static_cast<const char*>(memchr(comments, '\0', comments_size));
    size_t count = end != nullptr ? static_cast<size_t>(end - comments) : comments_size;
    version->has_comments = true;
    version->comments = std::string(comments, count).c_str();
  }
  return true;
}

int SeekFile(FILE* file, int64_t offset, int origin) {
  return _fseeki64(file, offset, origin);
}

int64_t TellFile(FILE* file) {
  return _ftelli64(file);
}

int64_t RegularFileSize(const char* path) {
  struct _stat64 info;  // sizes past 2 GB
  if (_stat64(path, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) return -1;
  return static_cast<int64_t>(info.st_size);
}

// Windows gives large pages only to processes with the lock-pages
// privilege, and only for memory taken apart from the heap: not worth it.
void AdviseLargePages(void*, size_t) noexcept {}

#endif  // _WIN32
