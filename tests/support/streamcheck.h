// The ways of running one conversion that must agree: the whole tree loaded
// first and converted afterwards, and the streamed conversion the library
// runs (each record converted as it is read). Used by the tests
// and by the stream fuzzer.
#ifndef TALVEX_TESTS_SUPPORT_STREAMCHECK_H_
#define TALVEX_TESTS_SUPPORT_STREAMCHECK_H_

#include <string>

enum class CheckFormat { kQ7, kVorn };

// What a conversion of the file at `input` gave: "output:" and the bytes
// written to `output`, or "error:" and the message. `output` is removed
// first.
std::string WholeTreeOutcome(CheckFormat format, const std::string& input,
                             const std::string& output);
// Streamed: every field book converted as it is read, also in a small Q7
// file. Library: as the library converts (small Q7 files kept whole).
std::string StreamedOutcome(CheckFormat format, const std::string& input,
                            const std::string& output);
std::string LibraryOutcome(CheckFormat format, const std::string& input, const std::string& output);

#endif  // TALVEX_TESTS_SUPPORT_STREAMCHECK_H_
