// The ways of running one conversion that must agree: the whole tree loaded
// first and converted afterwards, and the streamed conversion the library
// runs (each record converted as it is read). Used by the tests
// and by the stream fuzzer.
#ifndef TALVEX_TESTS_SUPPORT_STREAMCHECK_H_
#define TALVEX_TESTS_SUPPORT_STREAMCHECK_H_

#include <cstddef>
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
// Streamed as by StreamedOutcome, on one thread, or on two whatever the
// file's size and the machine (the records converted on the second one,
// handed over in batches of about `batchBytes` bytes, 0 for one by one).
std::string OneThreadOutcome(CheckFormat format, const std::string& input,
                             const std::string& output);
std::string TwoThreadsOutcome(CheckFormat format, const std::string& input,
                              const std::string& output, size_t batchBytes);

// A Q7 run streamed on two threads as by TwoThreadsOutcome that writes its
// output while the end of the file is still parsed, where it can (as the
// library's runs do); `*early` tells whether it did.
std::string EarlyOutputOutcome(const std::string& input, const std::string& output,
                               size_t batchBytes, bool* early);

#endif  // TALVEX_TESTS_SUPPORT_STREAMCHECK_H_
