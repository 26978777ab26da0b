/*
 * Runs one conversion in several ways and reduces each run to one comparable string. Outcome is
 * the common frame. It deletes the old output, lets a callback fill a fresh line list and writes
 * the list to the file. A Str or out-of-memory exception becomes an "error:" string; otherwise the
 * result is "output:" plus the file's bytes. The whole-tree, streamed, library and option-driven
 * variants differ only in the callback they pass, and each public function picks the Q7 or Vorn
 * converter and line list by CheckFormat.
 */
#include "support/streamcheck.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>

#include "api/loader.h"
#include "api/streamconvert.h"
#include "q7/q7converter.h"
#include "q7/q7linelist.h"
#include "vorn/vornconverter.h"
#include "vorn/vornlinelist.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the file whole in binary mode; a missing or unreadable file yields an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <class Converter, class LineList, class Run>
std::string Outcome(const std::string& output, Run run) {
  // Removing the output first keeps a file from an earlier run from being read back when this run
  // fails before writing.
  remove(output.c_str());
  try {
    LineList list;
    run(list);
    list.WriteFile(Str(output.c_str()));
  } catch (const Str& message) {
    // Str messages thrown during the run become the outcome instead of the output, so errors
    // compare as text between the ways of running.
    return std::string("error:") + message.GetChars();
  } catch (const std::bad_alloc&) {
    return "error:Not enough memory!";
  }
  return "output:" + Read(output);
}

template <class Converter, class LineList>
std::string WholeTree(const std::string& input, const std::string& output) {
  return Outcome<Converter, LineList>(output, [&](LineList& list) {
    // The file is parsed completely before conversion starts. The tree and the converter are both
    // released when the callback returns or throws.
    std::unique_ptr<CXmlNode> root(LoadTalvexFile(Str(input.c_str())));
    std::unique_ptr<Converter> converter(new Converter());
    converter->Convert(root.get(), list);
  });
}

// Every file streamed, however small (the library keeps small Q7 files
// whole), or as the library chooses.
void StreamAlways(const Str& input, CQ7LineList& list) {
  // Overloading on the line-list type lets the Streamed template call StreamAlways without knowing
  // the format.
  ConvertTalvexFile(input, list, 0);
}
void StreamAlways(const Str& input, CVornLineList& list) {
  ConvertTalvexFile(input, list);
}

template <class Converter, class LineList>
std::string Streamed(const std::string& input, const std::string& output, bool always) {
  return Outcome<Converter, LineList>(output, [&](LineList& list) {
    // always is true for StreamedOutcome and false for LibraryOutcome, which leaves the choice to
    // the library.
    if (always) {
      StreamAlways(Str(input.c_str()), list);
    } else {
      ConvertTalvexFile(Str(input.c_str()), list);
    }
  });
}

template <class Converter, class LineList>
std::string WithOptions(const std::string& input, const std::string& output,
                        const StreamOptions& options) {
  return Outcome<Converter, LineList>(
      output, [&](LineList& list) { ConvertTalvexFile(Str(input.c_str()), list, options); });
}

std::string WithOptions(CheckFormat format, const std::string& input, const std::string& output,
                        const StreamOptions& options) {
  return format == CheckFormat::kQ7
             ? WithOptions<CQ7Converter, CQ7LineList>(input, output, options)
             : WithOptions<CVornConverter, CVornLineList>(input, output, options);
}

}  // namespace

std::string OneThreadOutcome(CheckFormat format, const std::string& input,
                             const std::string& output) {
  StreamOptions options;
  // streamFromBytes 0 streams every file whatever its size, and pipelineFromBytes -1 keeps the run
  // on one thread.
  options.streamFromBytes = 0;
  options.pipelineFromBytes = -1;
  return WithOptions(format, input, output, options);
}

namespace {

StreamOptions TwoThreads(size_t batchBytes) {
  StreamOptions options;
  options.streamFromBytes = 0;
  // pipelineFromBytes 0 together with pipelineNeedsProcessors false forces the second thread for
  // any file on any machine. batchBytes sets the hand-over size.
  options.pipelineFromBytes = 0;
  options.pipelineNeedsProcessors = false;
  options.batchBytes = batchBytes;
  return options;
}

}  // namespace

std::string EarlyOutputOutcome(const std::string& input, const std::string& output,
                               size_t batchBytes, bool* early) {
  *early = false;
  remove(output.c_str());
  try {
    CQ7LineList list;
    Str path(output.c_str());
    *early = ConvertTalvexFile(Str(input.c_str()), list, path, TwoThreads(batchBytes));
    if (!*early) list.WriteFile(path);
  } catch (const Str& message) {
    return std::string("error:") + message.GetChars();
  } catch (const std::bad_alloc&) {
    return "error:Not enough memory!";
  }
  // The file is read back in both cases, so early and late writes are compared by the same bytes.
  return "output:" + Read(output);
}

std::string TwoThreadsOutcome(CheckFormat format, const std::string& input,
                              const std::string& output, size_t batchBytes) {
  return WithOptions(format, input, output, TwoThreads(batchBytes));
}

std::string WholeTreeOutcome(CheckFormat format, const std::string& input,
                             const std::string& output) {
  return format == CheckFormat::kQ7 ? WholeTree<CQ7Converter, CQ7LineList>(input, output)
                                    : WholeTree<CVornConverter, CVornLineList>(input, output);
}

std::string StreamedOutcome(CheckFormat format, const std::string& input,
                            const std::string& output) {
  return format == CheckFormat::kQ7 ? Streamed<CQ7Converter, CQ7LineList>(input, output, true)
                                    : Streamed<CVornConverter, CVornLineList>(input, output, true);
}

std::string LibraryOutcome(CheckFormat format, const std::string& input,
                           const std::string& output) {
  return format == CheckFormat::kQ7 ? Streamed<CQ7Converter, CQ7LineList>(input, output, false)
                                    : Streamed<CVornConverter, CVornLineList>(input, output, false);
}
