// What the library needs from the operating system: the warning box of the
// error channel and the version data of the host executable. Windows builds
// use the Windows services; other systems get the equivalents documented in
// the public header.
#ifndef TALVEX_API_PLATFORM_H_
#define TALVEX_API_PLATFORM_H_

#include <cstdint>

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

// Deletes the file at `path` when there is one; never removes a directory.
// A failure is not reported: writing the new file reports it.
void DeleteRegularFile(const char* path);

// Fills `version`; returns false when the executable has no version data.
bool ReadHostVersion(HostVersion* version);

#endif  // TALVEX_API_PLATFORM_H_
