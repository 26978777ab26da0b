// What talvexconv needs from the operating system, behind one interface:
// file facts, folders, temporary files, the terminal, interrupts. One
// implementation for POSIX systems, one for Windows.
#ifndef TALVEX_TOOLS_TOOLPLATFORM_H_
#define TALVEX_TOOLS_TOOLPLATFORM_H_

#include <cstdint>
#include <cstdio>
#include <string>

// What stat says about a path (links followed).
struct FileFacts {
  int error = 0;  // 0, or the errno of the failed look-up
  bool is_directory = false;
  bool is_regular = false;
  uint64_t size = 0;
  // Together these name one file, whatever path leads to it.
  uint64_t device = 0;
  uint64_t inode = 0;
};

FileFacts StatPath(const std::string& path);
// The file behind standard input (a redirected file has an identity).
FileFacts StatStandardInput();

// 0 when this process may read the file at `path`, else the errno.
int CheckReadable(const std::string& path);

// The text of an errno value (thread-safe).
std::string ErrorText(int error);

// Why a file could not be written at `path`, as far as the system can tell
// after the fact: "" when nothing certain is known.
std::string WriteFailureReason(const std::string& path);

// Creates the folder `path` and any missing parents. Returns "" or why not.
std::string MakeDirectories(const std::string& path);

// The folder part of a path ("." when it has none).
std::string ParentDirectory(const std::string& path);
// The last part of a path.
std::string BaseName(const std::string& path);
// True when file names on this system differ only by case compare equal.
bool NamesIgnoreCase();

// Creates an empty private temporary file and stores its path. Returns ""
// or why it could not be created. The file is registered so that a forced
// stop removes it; UnregisterTemporary forgets it again.
std::string CreateTemporary(std::string* path);
void RemoveTemporary(const std::string& path);

// Standard input and output carry bytes, not text.
void SetBinaryStandardStreams();
bool IsTerminal(FILE* stream);
unsigned CoreCount();

// The version of the conversion library this process runs with, read from
// the file it was loaded from; "" when that cannot be told.
std::string LoadedLibraryVersion();

// Turns off the library's console line for this process.
void TurnLibraryConsoleOff();

// Interrupts (SIGINT, SIGTERM, SIGHUP; Ctrl-C on Windows): the first is
// recorded and read with InterruptSignal() so that the run stops starting
// files and ends in order; a second one removes the registered temporaries
// and exits at once with 128 + the signal. A write to a closed pipe is an
// error of the write, not a signal.
void InstallInterruptHandlers();
int InterruptSignal();  // 0 while not interrupted
// Worker threads leave interrupts to the main thread.
void BlockInterruptsInThisThread();
void UnblockInterruptsInThisThread();

#endif  // TALVEX_TOOLS_TOOLPLATFORM_H_
