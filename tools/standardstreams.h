// Standard input and output as files: the library reads and writes paths,
// so '-' goes through a private temporary file, filled from standard input
// before the conversion, or copied to standard output after it succeeded.
#ifndef TALVEX_TOOLS_STANDARDSTREAMS_H_
#define TALVEX_TOOLS_STANDARDSTREAMS_H_

#include <cstdio>
#include <string>

// Copies all of `from` into the file at `path`. Returns 0 or the errno of
// the failure; *failed_reading tells which side failed.
int CopyStreamToFile(FILE* from, const std::string& path, bool* failed_reading);

// Copies the file at `path` to `to` and flushes it. Returns 0 or the errno
// of the failure; *failed_reading tells which side failed.
int CopyFileToStream(const std::string& path, FILE* to, bool* failed_reading);

#endif  // TALVEX_TOOLS_STANDARDSTREAMS_H_
