// A read-only stream that gives `bytes` and then fails as a disk would
// (fread comes back short with the error flag set), for tests of what a
// reader does when a file cannot be read to its end. Close it with fclose.
#ifndef TALVEX_TESTS_SUPPORT_FAILINGSTREAM_H_
#define TALVEX_TESTS_SUPPORT_FAILINGSTREAM_H_

#include <cstdio>
#include <string>

FILE* OpenFailingStream(const std::string& bytes);

#endif  // TALVEX_TESTS_SUPPORT_FAILINGSTREAM_H_
