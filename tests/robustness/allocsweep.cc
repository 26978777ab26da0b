// The failed-allocation sweep: converts a job once to count the allocations
// a run makes, then once more for every n, with the n-th allocation failing
// (alone, and from then on). Every run must end either exactly like the
// undisturbed run or with result 1, a "Not enough memory!" message and no
// output file; it must release everything it allocated and leave no
// temporary file. Built as a program of its own, since it replaces the
// global operator new.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "api/streamconvert.h"
#include "q7/q7linelist.h"
#include "robustness/failingnew.h"
#include "support/jobtext.h"
#include "support/testfiles.h"
#include "talvex2q7conv.h"
#include "vorn/vornlinelist.h"

namespace {

using failing_new::Mode;
using ConvertFunction = int (*)(const char*, const char*, int, char*, int);

struct Outcome {
  int result = -1;
  std::string message;
  std::string output;  // the output file, when one exists
  bool has_output = false;
  int64_t leaked = 0;  // allocations the run made and did not release
};

enum class CheckedFormat { kQ7, kVorn };

struct SweepCase {
  const char* name;
  ConvertFunction convert;
  const char* format;
  std::string (*make_input)();
};

void PrintTo(const SweepCase& c, std::ostream* os) {
  *os << c.format << " " << c.name;
}

std::string ExampleJob() {
  return ReadFile(SourcePath("examples/job.xml"));
}

// A field book of some hundred records, long enough to need more than the
// first block of any pool.
std::string GeneratedJob() {
  return GenerateJob(4, 25);
}

// The example job cut off two thirds of the way: a syntax error after
// most of the tree was built.
std::string TruncatedJob() {
  std::string job = ExampleJob();
  return job.substr(0, job.size() * 2 / 3);
}

// A whole tree without its Environment: the converter rejects it.
std::string JobWithoutEnvironment() {
  std::string job = ExampleJob();
  size_t start = job.find("<Environment>");
  size_t end = job.find("</Environment>");
  if (start == std::string::npos || end == std::string::npos) return job;
  return job.erase(start, end + strlen("</Environment>") - start);
}

// Runs one conversion, with allocations failing as armed and the console
// line sent to /dev/null. Returns the number of allocations in *count.
Outcome RunOnce(ConvertFunction convert, const std::string& input, const std::string& output,
                uint64_t fail_at, Mode mode, uint64_t* count = nullptr) {
  Outcome outcome;
  char error[1024];
  fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  int null_fd = open("/dev/null", O_WRONLY);
  dup2(null_fd, STDOUT_FILENO);
  int64_t live = failing_new::LiveAllocations();
  failing_new::Arm(fail_at, mode);
  outcome.result = convert(input.c_str(), output.c_str(), 0, error, sizeof error);
  uint64_t counted = failing_new::Disarm();
  outcome.leaked = failing_new::LiveAllocations() - live;
  if (count != nullptr) *count = counted;
  fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(null_fd);
  if (outcome.result == 1) outcome.message = error;
  outcome.has_output = FileExists(output);
  if (outcome.has_output) outcome.output = ReadFile(output);
  return outcome;
}

bool IsWord(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// "Not enough memory!", alone or followed by " (Operation failed to create
// CObject object)".
bool IsOutOfMemoryMessage(const std::string& message) {
  const std::string plain = "Not enough memory!";
  if (message == plain) return true;
  const std::string head = plain + " (";
  const std::string middle = " failed to create C";
  const std::string tail = " object)";
  if (message.size() < head.size() + middle.size() + tail.size() ||
      message.compare(0, head.size(), head) != 0 ||
      message.compare(message.size() - tail.size(), tail.size(), tail) != 0) {
    return false;
  }
  size_t at = message.find(middle, head.size());
  if (at == std::string::npos || at + middle.size() > message.size() - tail.size()) return false;
  size_t class_start = at + middle.size();
  return IsWord(message.substr(head.size(), at - head.size())) &&
         IsWord(message.substr(class_start, message.size() - tail.size() - class_start));
}

class AllocationSweep : public testing::TestWithParam<SweepCase> {};

TEST_P(AllocationSweep, EveryFailedAllocationIsReportedAndReleased) {
  const SweepCase& c = GetParam();
  ScratchDir in_dir;
  ScratchDir out_dir;
  std::string input = in_dir / "job.xml";
  std::string output = out_dir / "job.out";
  std::string job = c.make_input();
  WriteFile(input, job);

  uint64_t total = 0;
  Outcome expected = RunOnce(c.convert, input, output, 0, Mode::kOnce, &total);
  ASSERT_EQ(expected.leaked, 0) << "the undisturbed run leaks";
  ASSERT_GT(total, 0u);
  std::cout << "[ sweep    ] " << c.format << ", " << c.name << ": " << total
            << " allocations; undisturbed result " << expected.result << "\n";
  RecordProperty("allocations", static_cast<int>(total));

  std::set<std::string> messages;
  for (Mode mode : {Mode::kOnce, Mode::kFromThenOn}) {
    int succeeded = 0;
    for (uint64_t n = 1; n <= total; ++n) {
      remove(output.c_str());
      Outcome got = RunOnce(c.convert, input, output, n, mode);
      std::string where = std::string(mode == Mode::kOnce ? "only" : "from") + " allocation " +
                          std::to_string(n) + " of " + std::to_string(total) + " failing";
      ASSERT_EQ(got.leaked, 0) << "leak with " << where;
      std::vector<std::string> left = ReadDirectory(out_dir.path());
      if (got.result == 1 && IsOutOfMemoryMessage(got.message)) {
        messages.insert(got.message);
        ASSERT_FALSE(got.has_output) << where;
        ASSERT_TRUE(left.empty()) << "a file was left behind with " << where;
      } else {
        // The failure was absorbed: the run must then be exactly the
        // undisturbed one.
        ASSERT_EQ(got.result, expected.result) << where << ": " << got.message;
        ASSERT_EQ(got.message, expected.message) << where;
        ASSERT_EQ(got.has_output, expected.has_output) << where;
        ASSERT_TRUE(got.output == expected.output) << "different output with " << where;
        ASSERT_EQ(left.size(), expected.has_output ? 1u : 0u) << where;
        ++succeeded;
      }
      ASSERT_EQ(ReadFile(input), job) << "the input was changed with " << where;
    }
    std::cout << "[ sweep    ]   " << (mode == Mode::kOnce ? "one failure" : "failing on") << ": "
              << succeeded << " of " << total << " runs absorbed it\n";
  }
  for (const std::string& message : messages) std::cout << "[ sweep    ]   " << message << "\n";

  // Past the last allocation nothing fails.
  remove(output.c_str());
  Outcome last = RunOnce(c.convert, input, output, total + 1, Mode::kFromThenOn);
  EXPECT_EQ(last.result, expected.result);
  EXPECT_EQ(last.message, expected.message);
  EXPECT_TRUE(last.output == expected.output);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, AllocationSweep,
    testing::Values(SweepCase{"ExampleJob", Talvex2Q7ConvertFile, "Q7", ExampleJob},
                    SweepCase{"ExampleJob", Talvex2VornConvertFile, "Vorn", ExampleJob},
                    SweepCase{"GeneratedJob", Talvex2Q7ConvertFile, "Q7", GeneratedJob},
                    SweepCase{"GeneratedJob", Talvex2VornConvertFile, "Vorn", GeneratedJob},
                    SweepCase{"TruncatedJob", Talvex2Q7ConvertFile, "Q7", TruncatedJob},
                    SweepCase{"TruncatedJob", Talvex2VornConvertFile, "Vorn", TruncatedJob},
                    SweepCase{"NoEnvironment", Talvex2Q7ConvertFile, "Q7", JobWithoutEnvironment},
                    SweepCase{"NoEnvironment", Talvex2VornConvertFile, "Vorn",
                              JobWithoutEnvironment}),
    [](const testing::TestParamInfo<SweepCase>& param_info) {
      return std::string(param_info.param.format) + param_info.param.name;
    });

// The Q7 output written while the rest of the file is parsed, as large
// runs write it; the Vorn output at the end.
void WriteOnTwoThreads(const Str& input, CQ7LineList& list, const Str& output,
                       const StreamOptions& options) {
  if (!ConvertTalvexFile(input, list, output, options)) list.WriteFile(output);
}
void WriteOnTwoThreads(const Str& input, CVornLineList& list, const Str& output,
                       const StreamOptions& options) {
  ConvertTalvexFile(input, list, options);
  list.WriteFile(output);
}

// A conversion with its records converted on a second thread, handed over
// one by one, as a large file's are; reported as the exported functions
// report.
template <class LineList>
int ConvertOnTwoThreads(const char* input, const char* output, int, char* error, int size) {
  StreamOptions options;
  options.streamFromBytes = 0;
  options.pipelineFromBytes = 0;
  options.pipelineNeedsProcessors = false;
  options.batchBytes = 0;
  try {
    LineList list;
    WriteOnTwoThreads(Str(input), list, Str(output), options);
    return 0;
  } catch (const Str& message) {
    snprintf(error, static_cast<size_t>(size), "%s", message.GetChars());
  } catch (const std::bad_alloc&) {
    snprintf(error, static_cast<size_t>(size), "%s", "Not enough memory!");
  }
  return 1;
}

// The same sweep on two threads. Which allocations a run makes depends on
// how the threads meet (how many batches the parser takes before the
// converter hands one back), so the count is only a guide: the sweep goes
// on past it, and every run must end as the undisturbed one or with "Not
// enough memory!", with nothing leaked and no file left behind.
class TwoThreadSweep : public testing::TestWithParam<CheckedFormat> {};

TEST_P(TwoThreadSweep, EveryFailedAllocationIsReportedAndReleased) {
  ConvertFunction convert = GetParam() == CheckedFormat::kQ7 ? ConvertOnTwoThreads<CQ7LineList>
                                                             : ConvertOnTwoThreads<CVornLineList>;
  ScratchDir in_dir;
  ScratchDir out_dir;
  std::string input = in_dir / "job.xml";
  std::string output = out_dir / "job.out";
  for (std::string (*make_input)() : {ExampleJob, GeneratedJob}) {
    WriteFile(input, make_input());
    uint64_t total = 0;
    Outcome expected = RunOnce(convert, input, output, 0, Mode::kOnce, &total);
    ASSERT_EQ(expected.result, 0) << expected.message;
    ASSERT_EQ(expected.leaked, 0);
    std::cout << "[ sweep    ] two threads, " << (GetParam() == CheckedFormat::kQ7 ? "Q7" : "Vorn")
              << ": about " << total << " allocations\n";
    for (Mode mode : {Mode::kOnce, Mode::kFromThenOn}) {
      for (uint64_t n = 1; n <= total + total / 4 + 8; ++n) {
        remove(output.c_str());
        Outcome got = RunOnce(convert, input, output, n, mode);
        std::string where = std::string(mode == Mode::kOnce ? "only" : "from") + " allocation " +
                            std::to_string(n) + " failing";
        ASSERT_EQ(got.leaked, 0) << "leak with " << where;
        std::vector<std::string> left = ReadDirectory(out_dir.path());
        if (got.result == 1) {
          ASSERT_TRUE(IsOutOfMemoryMessage(got.message)) << where << ": " << got.message;
          ASSERT_FALSE(got.has_output) << where;
          ASSERT_TRUE(left.empty()) << "a file was left behind with " << where;
        } else {
          ASSERT_TRUE(got.output == expected.output) << "different output with " << where;
          ASSERT_EQ(left.size(), 1u) << where;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, TwoThreadSweep,
                         testing::Values(CheckedFormat::kQ7, CheckedFormat::kVorn),
                         [](const testing::TestParamInfo<CheckedFormat>& param) {
                           return param.param == CheckedFormat::kQ7 ? "Q7" : "Vorn";
                         });

}  // namespace
