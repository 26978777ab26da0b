// The tool's own temporary files (standard input copied to a file, an
// output bound for standard output), remembered so that a forced stop can
// remove them from its signal handler.
#ifndef TALVEX_TOOLS_TEMPORARIES_H_
#define TALVEX_TOOLS_TEMPORARIES_H_

#include <string>

// Remembers `path` (a path too long for the fixed slots is not remembered).
void RememberTemporary(const std::string& path);

// Forgets `path`; removing the file is the caller's.
void ForgetTemporary(const std::string& path);

// Calls `remove` on every remembered path. Safe in a signal handler: it
// neither allocates nor locks.
void RemoveRememberedTemporaries(void (*remove)(const char* path));

#endif  // TALVEX_TOOLS_TEMPORARIES_H_
