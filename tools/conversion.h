// One conversion of the tool: the checks the tool makes itself (so that a
// missing input touches no output and its message names the reason), the
// library call, and the reason added to the library's message where the
// system knows it.
#ifndef TALVEX_TOOLS_CONVERSION_H_
#define TALVEX_TOOLS_CONVERSION_H_

#include <cstdint>
#include <string>

#include "tools/arguments.h"

struct ConversionResult {
  enum Status { kConverted, kFailed, kSkipped };
  Status status = kFailed;
  std::string message;  // why it failed or was skipped; "" when converted
  uint64_t bytes = 0;   // size of the input read
};

struct ConversionPaths {
  std::string input;   // the file the library reads
  std::string output;  // the file the library writes
  // The names the user knows them by (they differ for standard input and
  // output, which go through temporary files).
  std::string input_name;
  std::string output_name;
};

// Converts one file. With `no_clobber`, an existing output is left alone
// and the result is kSkipped. Safe to call from several threads at once.
ConversionResult ConvertOne(Format format, const ConversionPaths& paths, bool no_clobber);

// Replaces every occurrence of `from` in `text` by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

#endif  // TALVEX_TOOLS_CONVERSION_H_
