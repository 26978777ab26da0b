#include "api/run.h"

#include <exception>
#include <memory>
#include <new>

#include "api/errorchannel.h"
#include "api/loader.h"
#include "api/platform.h"
#include "api/streamconvert.h"
#include "q7/q7linelist.h"
#include "vorn/vornlinelist.h"

namespace {

const char kNoMemory[] = "Not enough memory!";

// Converts `input` into `list` and writes the output: a Q7 output while
// the end of the file is still parsed where it can be (see
// streamconvert.h), else once the conversion is done.
void ConvertAndWrite(const Str& input, CQ7LineList& list, const Str& output) {
  if (!ConvertTalvexFile(input, list, output)) list.WriteFile(output);
}
void ConvertAndWrite(const Str& input, CVornLineList& list, const Str& output) {
  ConvertTalvexFile(input, list);
  list.WriteFile(output);
}

template <class LineList>
void Convert(const char* inputPath, const char* outputPath) {
  LineList list;
  Str output(outputPath);
  Str input(inputPath);
  // Deleting the output first would destroy the input it names.
  if (IsSameFile(inputPath, outputPath)) {
    throw Str("cannot write the file ") + output + ": it is the input file";
  }
  DeleteRegularFile(output.GetChars());
  // Each record is converted as soon as it is read.
  ConvertAndWrite(input, list, output);
  list.RemoveAll();
}

}  // namespace

int RunConversion(OutputFormat format, const char* inputPath, const char* outputPath,
                  int showMessageBox, char* errorText, int errorTextSize) {
  const char* message = nullptr;
  std::unique_ptr<Str> thrown;
  try {
    if (inputPath == nullptr || outputPath == nullptr) {
      throw Str("no ") + (inputPath == nullptr ? "input" : "output") + " file was named";
    }
    if (format == OutputFormat::kQ7) {
      Convert<CQ7LineList>(inputPath, outputPath);
    } else {
      Convert<CVornLineList>(inputPath, outputPath);
    }
    return 0;
  } catch (const Str& error) {
    try {
      thrown.reset(new Str(error));
      message = thrown->GetChars();
    } catch (...) {
      message = kNoMemory;
    }
  } catch (const std::bad_alloc&) {
    message = kNoMemory;
  } catch (...) {
    message = "internal error";
  }
  try {
    // A reader waiting on a pipe named as the output gets an empty input.
    if (outputPath != nullptr) ReleaseOutputReaders(outputPath);
  } catch (...) {
  }
  ReportError(showMessageBox, message, errorText, errorTextSize);
  return 1;
}
