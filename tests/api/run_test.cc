// The conversion run through the exported functions: results, the error
// channel's outputs and what is left on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/jobtext.h"
#include "support/streamcheck.h"
#include "support/testfiles.h"
#include "talvex2q7conv.h"

namespace {

const char kMinimalJob[] =
    "<?xml version=\"1.0\"?>\n"
    "<JOBFile jobName=\"J\">\n"
    "  <Environment><DisplaySettings/></Environment>\n"
    "  <FieldBook/>\n"
    "</JOBFile>\n";

using ConvertFunction = ConversionResult (*)(const std::string&, const std::string&);

// Each test runs once per output format; the parameter converts one file and returns the result
// code, the error text and the console text, so every test body serves both formats.
class RunTest : public testing::TestWithParam<ConvertFunction> {
 protected:
  ConversionResult Convert(const std::string& input, const std::string& output) {
    return GetParam()(input, output);
  }
  // Fresh for each test, since gtest builds a new fixture object per test; several tests list its
  // contents to prove nothing is left behind.
  ScratchDir dir_;
};

TEST_P(RunTest, FailuresAreReportedAndLeaveNoOutput) {
  std::string input = dir_ / "job.xml";
  std::string output = dir_ / "job.out";
  struct Case {
    const char* content;  // null: no input file
    std::string message;
  } cases[] = {
      {nullptr, "XML parsing error: cannot open the file " + input},
      {"", "XML parsing error: " + input + " is not an XML file"},
      {"<JOBFile/>\n", "XML parsing error: " + input + " is not an XML file"},
      {"<?xml version=\"1.0\"?>\n", "XML parsing error: bad XML; unexpected end-of-file on line 1"},
      {"<?xml version=\"1.0\"?>\n<Other/>\n",
       "XML file does not contain a JOBFile node! Not a valid Talvex file."},
  };
  // Each case removes the input first so a file from the previous case cannot stand in for a
  // missing one, and seeds the output so the last check proves a failed run deletes an existing
  // output.
  for (const Case& c : cases) {
    remove(input.c_str());
    if (c.content != nullptr) WriteFile(input, c.content);
    WriteFile(output, "an earlier output");
    ConversionResult run = Convert(input, output);
    // The message is streamed so a failing case names itself.
    EXPECT_EQ(run.result, 1) << c.message;
    EXPECT_EQ(run.error, c.message);
    // The console line is a blank line, "Pluvex: " and the message, then two newlines; message "m"
    // gives "\nPluvex: m\n\n".
    EXPECT_EQ(run.console, "\nPluvex: " + c.message + "\n\n");
    EXPECT_FALSE(FileExists(output)) << c.message;
  }
}

TEST_P(RunTest, SuccessLeavesTheErrorBufferAlone) {
  WriteFile(dir_ / "job.xml", kMinimalJob);
  char error[16];
  memset(error, '#', sizeof error);
  // The parameter is compared with ConvertQ7 to pick the matching exported function, which this
  // test calls directly to see the raw buffer.
  bool q7 = GetParam() == &ConvertQ7;
  auto convert = q7 ? Talvex2Q7ConvertFile : Talvex2VornConvertFile;
  testing::internal::CaptureStdout();
  int result =
      convert((dir_ / "job.xml").c_str(), (dir_ / "job.out").c_str(), 0, error, sizeof error);
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(console, "");
  // A successful run must not touch the error buffer at all, not even to write a terminating zero:
  // all 16 bytes still hold '#'.
  for (char c : error) EXPECT_EQ(c, '#');
  EXPECT_TRUE(FileExists(dir_ / "job.out"));
}

TEST_P(RunTest, ErrorBufferIsAlwaysTerminatedAndPadded) {
  std::string missing = dir_ / "none.xml";
  std::string message = "XML parsing error: cannot open the file " + missing;
  bool q7 = GetParam() == &ConvertQ7;
  auto convert = q7 ? Talvex2Q7ConvertFile : Talvex2VornConvertFile;
  // Sizes cover no room, room for just the terminator, a truncation, one byte short of message
  // plus terminator, an exact fit and spare room.
  for (int size : {0, 1, 5, static_cast<int>(message.size()), static_cast<int>(message.size()) + 1,
                   static_cast<int>(message.size()) + 10}) {
    char buffer[512];
    memset(buffer, '#', sizeof buffer);
    testing::internal::CaptureStdout();
    EXPECT_EQ(convert(missing.c_str(), (dir_ / "o").c_str(), 0, buffer, size), 1);
    testing::internal::GetCapturedStdout();
    // With size 5 the first 4 message bytes are kept and buffer[4] is zero; with size equal to the
    // message length the last character gives way to the terminator; with size 0 nothing is
    // written.
    size_t kept = size > 0 ? std::min<size_t>(message.size(), static_cast<size_t>(size) - 1) : 0;
    EXPECT_EQ(std::string(buffer, kept), message.substr(0, kept)) << size;
    // Every byte from the end of the kept text up to size must be zero, so the rest of the buffer
    // is padded rather than left as it was.
    for (int i = static_cast<int>(kept); i < size; ++i) EXPECT_EQ(buffer[i], '\0') << size;
    // Nothing at or past the stated size may change, which catches writes beyond the caller's
    // buffer.
    for (int i = std::max(size, 0); i < 512; ++i) ASSERT_EQ(buffer[i], '#') << size;
  }
  // A null buffer, a negative size and no buffer at all are all fine.
  char untouched = '#';
  testing::internal::CaptureStdout();
  // A negative size must leave even the first byte alone; both this call and the null-buffer call
  // still print the console line, hence the doubled text below.
  EXPECT_EQ(convert(missing.c_str(), (dir_ / "o").c_str(), 0, &untouched, -4), 1);
  EXPECT_EQ(convert(missing.c_str(), (dir_ / "o").c_str(), 0, nullptr, 100), 1);
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(untouched, '#');
  EXPECT_EQ(console, "\nPluvex: " + message + "\n\n\nPluvex: " + message + "\n\n");
}

TEST_P(RunTest, ConsoleSwitchTurnsOnlyTheConsoleLineOff) {
  std::string missing = dir_ / "none.xml";
  std::string message = "XML parsing error: cannot open the file " + missing;
  // Read at each call: only exactly "0" turns the line off.
  for (const char* value : std::initializer_list<const char*>{"0", "1", "", "00", " 0", nullptr}) {
    if (value != nullptr) {
      // The last round unsets the variable, so later tests run with the console line on.
      setenv("TALVEX2Q7CONV_CONSOLE", value, 1);
    } else {
      unsetenv("TALVEX2Q7CONV_CONSOLE");
    }
    bool off = value != nullptr && std::string(value) == "0";
    ConversionResult run = Convert(missing, dir_ / "o");
    EXPECT_EQ(run.result, 1);
    // The error text is the same for every value, so only the console output depends on the
    // variable.
    EXPECT_EQ(run.error, message);
    EXPECT_EQ(run.console, off ? "" : "\nPluvex: " + message + "\n\n") << (value ? value : "unset");
  }
}

TEST_P(RunTest, MessageBoxOnLinuxIsAWarningOnStandardError) {
  std::string missing = dir_ / "none.xml";
  bool q7 = GetParam() == &ConvertQ7;
  auto convert = q7 ? Talvex2Q7ConvertFile : Talvex2VornConvertFile;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  // Third argument 1 asks for a message box; here it arrives as one "warning:" line on standard
  // error.
  EXPECT_EQ(convert(missing.c_str(), (dir_ / "o").c_str(), 1, nullptr, 0), 1);
  testing::internal::GetCapturedStdout();
  std::string warning = testing::internal::GetCapturedStderr();
  EXPECT_EQ(warning,
            "warning: Talvex to Q7 conversion error: XML parsing error: cannot open "
            "the file " +
                missing + "\n");
}

TEST_P(RunTest, OutputThatCannotBeWritten) {
  WriteFile(dir_ / "job.xml", kMinimalJob);
  // A missing folder.
  std::string nowhere = dir_ / "missing/job.out";
  ConversionResult run = Convert(dir_ / "job.xml", nowhere);
  EXPECT_EQ(run.result, 1);
  // The message names the path as given.
  EXPECT_EQ(run.error, "cannot write the file " + nowhere);

  // A directory at the output path is never removed.
  std::string folder = dir_ / "folder";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  run = Convert(dir_ / "job.xml", folder);
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.error, "cannot write the file " + folder);
  struct stat info;
  // stat after the failed run proves the directory still exists and is still a directory.
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));

  // Nothing but the folder is left behind (no temporary files).
  EXPECT_EQ(ReadDirectory(dir_.path()), (std::vector<std::string>{"folder", "job.xml"}));
}

TEST_P(RunTest, OutputNamingTheInputChangesNothing) {
  std::string input = dir_ / "job.xml";
  WriteFile(input, kMinimalJob);
  // A symbolic link, a hard link and a path with "./" all name the input, so comparing path
  // strings would catch only the plain input path itself.
  ASSERT_EQ(symlink(input.c_str(), (dir_ / "link.xml").c_str()), 0);
  ASSERT_EQ(link(input.c_str(), (dir_ / "hard.xml").c_str()), 0);
  for (const std::string& output :
       {input, dir_ / "link.xml", dir_ / "hard.xml", dir_.path() + "/./job.xml"}) {
    ConversionResult run = Convert(input, output);
    EXPECT_EQ(run.result, 1) << output;
    EXPECT_EQ(run.error, "cannot write the file " + output + ": it is the input file");
    // The input must be byte for byte unchanged after each refused run.
    EXPECT_EQ(ReadFile(input), kMinimalJob);
  }
  // Only the three names remain, so no output or temporary file was created.
  EXPECT_EQ(ReadDirectory(dir_.path()),
            (std::vector<std::string>{"hard.xml", "job.xml", "link.xml"}));
}

TEST_P(RunTest, ThreadsConvertAtOnce) {
  std::string example = SourcePath("examples/job.xml");
  std::string expected_output = dir_ / "single.out";
  // A single-threaded run gives the reference output every thread must match.
  ASSERT_EQ(Convert(example, expected_output).result, 0);
  std::string expected = ReadFile(expected_output);

  bool q7 = GetParam() == &ConvertQ7;
  auto convert = q7 ? Talvex2Q7ConvertFile : Talvex2VornConvertFile;
  std::vector<std::thread> threads;
  std::vector<int> results(4, -1);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      // Each thread writes its own output file and retries up to five times while its run returns
      // 1; results[t] is written only by thread t and read after the joins.
      for (int round = 0; round < 5 && results[t] != 1; ++round) {
        std::string out = dir_ / ("thread" + std::to_string(t) + ".out");
        char error[256];
        results[t] = convert(example.c_str(), out.c_str(), 0, error, sizeof error);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(results[t], 0);
    EXPECT_EQ(ReadFile(dir_ / ("thread" + std::to_string(t) + ".out")), expected);
  }
}

// A job large enough to convert on two threads, whose output may then be
// written while the end of the file is still parsed: it is the output of
// one thread, and an error after the field book still gets its message,
// with the earlier output gone and nothing left behind.
TEST_P(RunTest, LargeJobBrokenAfterItsFieldBook) {
  bool q7 = GetParam() == &ConvertQ7;
  std::string input = dir_ / "job.xml";
  // Outputs go to a separate scratch directory, so an empty listing there shows the earlier output
  // was removed and nothing else was made.
  ScratchDir outputs;
  std::string output = outputs / "job.out";
  std::string job = GenerateJob(100, 150);
  WriteFile(input, job);
  std::string expected =
      OneThreadOutcome(q7 ? CheckFormat::kQ7 : CheckFormat::kVorn, input, dir_ / "one.out");
  ASSERT_EQ(expected.rfind("output:", 0), 0u);
  WriteFile(output, "an earlier output");
  ConversionResult run = Convert(input, output);
  EXPECT_EQ(run.result, 0) << run.error;
  EXPECT_TRUE("output:" + ReadFile(output) == expected);

  // Both breakages sit at the last Reductions end tag, late in the file, so the error comes while
  // or after output may be written.
  size_t end = job.rfind("</Reductions>");
  ASSERT_NE(end, std::string::npos);
  const struct {
    std::string job;
    std::string message;
  } broken[] = {
      {std::string(job).replace(end, 13, "</Reduction>"),
       "XML parsing error: bad XML; closing tag mismatch"},
      {std::string(job).insert(end, "&bad;"),
       "XML parsing error: bad XML; unrecognised ampersand sequence: &bad;"},
  };
  for (const auto& c : broken) {
    WriteFile(input, c.job);
    WriteFile(output, "an earlier output");
    run = Convert(input, output);
    EXPECT_EQ(run.result, 1);
    // rfind with position 0 returning 0 checks that the error starts with the message, leaving
    // room for text after it.
    EXPECT_EQ(run.error.rfind(c.message, 0), 0u) << run.error;
    EXPECT_EQ(ReadDirectory(outputs.path()), std::vector<std::string>{});
  }
}

// The name generator gives test names ending in Q7 or Vorn instead of parameter indexes.
INSTANTIATE_TEST_SUITE_P(BothFormats, RunTest, testing::Values(&ConvertQ7, &ConvertVorn),
                         [](const testing::TestParamInfo<ConvertFunction>& param) {
                           return param.param == &ConvertQ7 ? std::string("Q7")
                                                            : std::string("Vorn");
                         });

}  // namespace
