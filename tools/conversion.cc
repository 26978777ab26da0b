#include "tools/conversion.h"

#include <cerrno>
#include <vector>

#include "talvex2q7conv.h"
#include "tools/toolplatform.h"

namespace {

// Large enough for any message of the library, which can quote a line of
// the input.
constexpr int kMessageSize = 1 << 16;

const char kCannotOpen[] = "XML parsing error: cannot open the file ";
const char kCannotWrite[] = "cannot write the file ";

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The reason the input cannot be read, or 0 when it looks readable.
int InputProblem(const std::string& path, FileFacts* facts) {
  *facts = StatPath(path);
  if (facts->error != 0) return facts->error;
  if (facts->is_directory) return EISDIR;
  return CheckReadable(path);
}

}  // namespace

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  if (from.empty() || from == to) return text;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

ConversionResult ConvertOne(Format format, const ConversionPaths& paths, bool no_clobber) {
  ConversionResult result;
  if (no_clobber && StatPath(paths.output).error == 0) {
    result.status = ConversionResult::kSkipped;
    result.message = "skipped: " + paths.output_name + " already exists";
    return result;
  }
  // The library would delete the old output before finding the input
  // unreadable; checked here, a missing input changes nothing on disk.
  FileFacts facts;
  int problem = InputProblem(paths.input, &facts);
  if (problem != 0) {
    result.message = kCannotOpen + paths.input_name + ": " + ErrorText(problem);
    return result;
  }
  result.bytes = facts.size;

  std::vector<char> message(kMessageSize, '\0');
  int failed = format == Format::kQ7
                   ? Talvex2Q7ConvertFile(paths.input.c_str(), paths.output.c_str(), 0,
                                          message.data(), kMessageSize)
                   : Talvex2VornConvertFile(paths.input.c_str(), paths.output.c_str(), 0,
                                            message.data(), kMessageSize);
  if (failed == 0) {
    result.status = ConversionResult::kConverted;
    return result;
  }
  std::string text(message.data());
  text = ReplaceAll(text, paths.input, paths.input_name);
  text = ReplaceAll(text, paths.output, paths.output_name);
  if (StartsWith(text, kCannotOpen)) {
    // The input changed since it was checked.
    FileFacts again;
    int reason = InputProblem(paths.input, &again);
    if (reason != 0) text += ": " + ErrorText(reason);
  } else if (StartsWith(text, kCannotWrite)) {
    std::string reason = WriteFailureReason(paths.output);
    if (!reason.empty()) text += ": " + reason;
  }
  result.message = text;
  return result;
}
