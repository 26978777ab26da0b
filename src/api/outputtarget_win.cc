// The output target on Windows. The new file is created beside the output
// under a short random name and marked for deletion at once, so that the
// system removes it however the process ends. When it is complete it is
// renamed by its handle over the output's name and the mark is cleared.
// Where a file system refuses the mark or the rename by handle, the file
// is renamed by name and deleted on failure instead.
#ifdef _WIN32

#include <windows.h>

#include <cstring>
#include <vector>

#include "api/outputtarget.h"

namespace {

const char kTempPrefix[] = "~tvx";
constexpr int kNameTries = 100;

HANDLE AsHandle(intptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}

bool MarkForDeletion(HANDLE file, bool mark) {
  FILE_DISPOSITION_INFO info = {};
  info.DeleteFile = mark ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof info) != 0;
}

// The request to rename a file to `path`, replacing what is there; empty
// when the path cannot be given. The new name is given in full: a bare
// name would be taken relative to the current folder by some
// implementations, not to the file's own folder.
std::vector<char> RenameRequest(const Str& path) {
  UINT code_page = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
  int length = MultiByteToWideChar(code_page, 0, path.GetChars(), -1, nullptr, 0);
  if (length <= 0) return {};
  std::vector<WCHAR> wide(static_cast<size_t>(length));
  MultiByteToWideChar(code_page, 0, path.GetChars(), -1, wide.data(), length);
  DWORD full_length = GetFullPathNameW(wide.data(), 0, nullptr, nullptr);
  if (full_length == 0) return {};
  std::vector<WCHAR> full(full_length);
  full_length = GetFullPathNameW(wide.data(), full_length, full.data(), nullptr);
  if (full_length == 0 || full_length >= full.size()) return {};

  std::vector<char> block(sizeof(FILE_RENAME_INFO) + full_length * sizeof(WCHAR), 0);
  FILE_RENAME_INFO* info = reinterpret_cast<FILE_RENAME_INFO*>(block.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = full_length * sizeof(WCHAR);
  memcpy(info->FileName, full.data(), full_length * sizeof(WCHAR));
  return block;
}

// Whether the last component of `path` is one of the names the system
// keeps for devices in every folder ("NUL", "COM1", "con.txt", ...).
bool NamesDevice(const char* path) {
  const char* name = path;
  for (const char* c = path; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/' || *c == ':') name = c + 1;
  }
  size_t length = 0;
  while (name[length] != '\0' && name[length] != '.') ++length;
  while (length > 0 && name[length - 1] == ' ') --length;
  char base[8] = {};
  if (length == 0 || length >= sizeof base) return false;
  for (size_t i = 0; i < length; ++i) {
    char c = name[i];
    base[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices) {
    if (strcmp(base, device) == 0) return true;
  }
  return length == 4 && (memcmp(base, "COM", 3) == 0 || memcmp(base, "LPT", 3) == 0) &&
         base[3] >= '0' && base[3] <= '9';
}

}  // namespace

bool OutputWaitsForCommit(const char* path) {
  // Paths under "\\.\" or "\\?\" may lead to devices and pipes; network
  // paths, which begin the same way, are then written at the end too.
  if ((path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/')) return false;
  if (NamesDevice(path)) return false;
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
  return (attributes &
          (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool OutputTarget::Open(const char* path) {
  Discard();
  DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  // A device ("NUL", "CON") or a pipe is written into, never replaced.
  // (The run deleted a file at the path, so this rarely opens one.)
  HANDLE existing = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    if (GetFileType(existing) != FILE_TYPE_DISK) {
      file_ = reinterpret_cast<intptr_t>(existing);
      kind_ = Kind::kDirect;
      return true;
    }
    CloseHandle(existing);
  }

  Str target(path);
  int32_t slash = target.GetLength();
  while (slash > 0 && target.At(slash - 1) != '\\' && target.At(slash - 1) != '/' &&
         !(slash == 2 && target.At(1) == ':')) {
    --slash;
  }
  name_ = target.Mid(slash, target.GetLength() - slash);
  if (name_.GetLength() == 0) return false;
  folder_path_ = target.Left(slash);
  for (int tries = 0; tries < kNameTries; ++tries) {
    Str temp = folder_path_ + RandomTempName(kTempPrefix);
    // CREATE_NEW: never an existing file, and never through a link.
    HANDLE file = CreateFileA(temp.GetChars(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return false;
    }
    file_ = reinterpret_cast<intptr_t>(file);
    temp_name_ = temp;
    kind_ = MarkForDeletion(file, true) ? Kind::kUnnamed : Kind::kNamed;
    return true;
  }
  return false;
}

bool OutputTarget::Write(const char* data, size_t size) {
  if (kind_ == Kind::kNone) return false;
  while (size > 0) {
    DWORD chunk = size < (size_t{1} << 30) ? static_cast<DWORD>(size) : DWORD{1} << 30;
    DWORD written = 0;
    if (!WriteFile(AsHandle(file_), data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool OutputTarget::Commit() {
  if (kind_ == Kind::kNone) return false;
  Str destination = folder_path_ + name_;  // before anything that must not be cut short
  HANDLE file = AsHandle(file_);
  bool ok = false;
  switch (kind_) {
    case Kind::kNone:
      return false;
    case Kind::kDirect:
      ok = CloseHandle(file) != 0;
      break;
    case Kind::kUnnamed: {
      std::vector<char> rename = RenameRequest(destination);
      auto rename_by_handle = [&] {
        return !rename.empty() && SetFileInformationByHandle(file, FileRenameInfo, rename.data(),
                                                             static_cast<DWORD>(rename.size()));
      };
      // Renamed while still marked, then kept: a run killed in between
      // leaves no file at all. Where a marked file cannot be renamed, the
      // mark is cleared first.
      if (rename_by_handle()) {
        ok = MarkForDeletion(file, false);
        ok = CloseHandle(file) != 0 && ok;  // not kept: the output goes away with the handle
        break;
      }
      if (!MarkForDeletion(file, false)) {
        CloseHandle(file);  // still marked: the file goes away
        break;
      }
      if (rename_by_handle()) {
        ok = CloseHandle(file) != 0;
        break;
      }
      // The file system does not rename by handle: by name, as below.
    }
      [[fallthrough]];
    case Kind::kNamed:
      ok = CloseHandle(file) != 0 && MoveFileExA(temp_name_.GetChars(), destination.GetChars(),
                                                 MOVEFILE_REPLACE_EXISTING) != 0;
      if (!ok) DeleteFileA(temp_name_.GetChars());
      break;
  }
  kind_ = Kind::kNone;
  file_ = -1;
  return ok;
}

void OutputTarget::Discard() {
  if (kind_ == Kind::kNone) return;
  DWORD error = GetLastError();
  CloseHandle(AsHandle(file_));
  if (kind_ == Kind::kNamed) DeleteFileA(temp_name_.GetChars());
  kind_ = Kind::kNone;
  file_ = -1;
  SetLastError(error);
}

#endif  // _WIN32
