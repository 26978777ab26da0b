// What a conversion leaves on disk when things go wrong around it: an
// existing output is replaced whole or removed, never left half-written; a
// full disk, an unwritable folder and a run killed part-way are survived
// that way; the input is never touched. (The output file's own behaviour is
// tested with OutputFile; these go through the exported functions.)
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/jobtext.h"
#include "support/testfiles.h"
#include "talvex2q7conv.h"

namespace {

using ConvertFunction = int (*)(const char*, const char*, int, char*, int);

struct Format {
  const char* name;
  ConvertFunction convert;
};
const Format kFormats[] = {{"Q7", Talvex2Q7ConvertFile}, {"Vorn", Talvex2VornConvertFile}};

// The outcome of a conversion run in a child process.
struct ChildRun {
  int result = -1;
  std::string message;
};

// Runs `convert` in a child process after `prepare` (which may lower
// limits or drop privileges there; it returns false when it cannot).
template <class Prepare>
ChildRun ConvertInChild(ConvertFunction convert, const std::string& input,
                        const std::string& output, Prepare prepare) {
  int pipe_fds[2];
  EXPECT_EQ(pipe(pipe_fds), 0);
  fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    freopen("/dev/null", "w", stdout);
    char message[1024] = {};
    int result = -2;
    if (prepare()) result = convert(input.c_str(), output.c_str(), 0, message, sizeof message);
    if (write(pipe_fds[1], &result, sizeof result) != sizeof result ||
        write(pipe_fds[1], message, strlen(message)) < 0) {
      _exit(3);
    }
    _exit(0);
  }
  close(pipe_fds[1]);
  ChildRun run;
  std::string received;
  char buffer[512];
  ssize_t got;
  while ((got = read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
    received.append(buffer, static_cast<size_t>(got));
  }
  close(pipe_fds[0]);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child crashed";
  if (received.size() >= sizeof run.result) {
    memcpy(&run.result, received.data(), sizeof run.result);
    run.message = received.substr(sizeof run.result);
  }
  return run;
}

// The output the conversion of `input` gives when nothing gets in its way.
std::string ReferenceOutput(ConvertFunction convert, const std::string& input) {
  ScratchDir dir;
  testing::internal::CaptureStdout();
  int result = convert(input.c_str(), (dir / "out").c_str(), 0, nullptr, 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, 0);
  return ReadFile(dir / "out");
}

class DataSafetyTest : public testing::Test {
 protected:
  void SetUp() override {
    // A job with a few megabytes of output, read from a folder of its own.
    input_ = input_dir_ / "job.xml";
    job_ = GenerateJob(300, 100);
    WriteFile(input_, job_);
  }
  void TearDown() override { EXPECT_TRUE(ReadFile(input_) == job_) << "the input was changed"; }

  ScratchDir input_dir_;
  ScratchDir dir_;
  std::string input_;
  std::string job_;
};

TEST_F(DataSafetyTest, ExistingOutputIsReplacedWhole) {
  for (const Format& format : kFormats) {
    std::string expected = ReferenceOutput(format.convert, input_);
    std::string output = dir_ / "job.out";
    WriteFile(output, std::string(expected.size() + (5 << 20), 'x'));  // longer than the new one
    ChildRun run = ConvertInChild(format.convert, input_, output, [] { return true; });
    EXPECT_EQ(run.result, 0) << format.name << ": " << run.message;
    EXPECT_TRUE(ReadFile(output) == expected) << format.name;
    EXPECT_EQ(ReadDirectory(dir_.path()), std::vector<std::string>{"job.out"});
  }
}

// A full disk, simulated with a file size limit: the write fails part-way
// (in the first buffer, or after a whole buffer reached the disk), is
// reported, and leaves no output at all.
TEST_F(DataSafetyTest, WriteCutShortIsReportedAndLeavesNoOutput) {
  for (const Format& format : kFormats) {
    ASSERT_GT(ReferenceOutput(format.convert, input_).size(), (1u << 20) + 100000);
    for (rlim_t limit : {rlim_t{2000}, rlim_t{(1 << 20) + 5000}}) {
      std::string output = dir_ / "job.out";
      WriteFile(output, "an earlier output");
      ChildRun run = ConvertInChild(format.convert, input_, output, [limit] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit size_limit = {limit, limit};
        return setrlimit(RLIMIT_FSIZE, &size_limit) == 0;
      });
      EXPECT_EQ(run.result, 1) << format.name << " " << limit;
      EXPECT_EQ(run.message, "cannot write the file " + output) << format.name << " " << limit;
      EXPECT_TRUE(ReadDirectory(dir_.path()).empty()) << format.name << " " << limit;
    }
  }
}

// Root may write anywhere, so as root the child gives up its rights first.
TEST_F(DataSafetyTest, UnwritableFolderIsReported) {
  std::string locked = dir_ / "locked";
  ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
  ASSERT_EQ(chmod(input_dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  for (const Format& format : kFormats) {
    std::string output = locked + "/job.out";
    ChildRun run = ConvertInChild(format.convert, input_, output, [] {
      if (geteuid() != 0) return true;
      const uid_t kNobody = 65534;
      return setgid(kNobody) == 0 && setuid(kNobody) == 0;
    });
    EXPECT_EQ(run.result, 1) << format.name;
    EXPECT_EQ(run.message, "cannot write the file " + output) << format.name;
    EXPECT_TRUE(ReadDirectory(locked).empty()) << format.name;
  }
}

// A run killed at any moment leaves the earlier output, no output or the
// complete new one, and nothing else.
TEST_F(DataSafetyTest, KilledRunNeverLeavesAHalfWrittenOutput) {
  const Format& format = kFormats[0];
  std::string expected = ReferenceOutput(format.convert, input_);
  std::string output = dir_ / "job.out";
  auto start = std::chrono::steady_clock::now();
  ReferenceOutput(format.convert, input_);
  auto duration = std::chrono::steady_clock::now() - start;

  int complete = 0;
  for (int step = 0; step <= 10; ++step) {
    WriteFile(output, "an earlier output");
    fflush(stdout);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      freopen("/dev/null", "w", stdout);
      _exit(format.convert(input_.c_str(), output.c_str(), 0, nullptr, 0));
    }
    // The last run is let finish, whatever the machine's load.
    if (step < 10) {
      std::this_thread::sleep_for(duration * step / 8);
      kill(child, SIGKILL);
    }
    int status;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (FileExists(output)) {
      std::string left = ReadFile(output);
      EXPECT_TRUE(left == "an earlier output" || left == expected) << "step " << step;
      if (left == expected) ++complete;
    }
    for (const std::string& name : ReadDirectory(dir_.path())) {
      EXPECT_EQ(name, "job.out") << "left behind";
      if (name != "job.out") remove((dir_ / name).c_str());
    }
  }
  EXPECT_GT(complete, 0) << "no run was let finish";
}

// True once child process `pid` has a file in `folder` open (the new
// output being written); false when it ended first (its `status` is then
// collected).
bool WaitUntilWriting(pid_t pid, const std::string& folder, int* status) {
  std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (;;) {
    if (waitpid(pid, status, WNOHANG) == pid) return false;
    for (const std::string& fd : ReadDirectory(fds)) {
      char target[4096];
      ssize_t length = readlink((fds + "/" + fd).c_str(), target, sizeof target);
      if (length > 0 &&
          std::string(target, static_cast<size_t>(length)).rfind(folder + "/", 0) == 0) {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// A run of a large job (about 100 MB) killed at many points while it
// writes its output: afterwards the folder holds nothing or the complete
// output, never a temporary file or a partial output.
TEST_F(DataSafetyTest, KilledWhileWritingLeavesNothingButTheOutput) {
  std::string big_input = input_dir_ / "big.xml";
  WriteFile(big_input, GenerateJob(700, 100));
  std::string output = dir_ / "job.q7";
  auto start_child = [&] {
    fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
      freopen("/dev/null", "w", stdout);
      _exit(Talvex2Q7ConvertFile(big_input.c_str(), output.c_str(), 0, nullptr, 0));
    }
    return child;
  };
  // A whole run first: the output to expect and how long writing takes.
  pid_t child = start_child();
  int status;
  ASSERT_TRUE(WaitUntilWriting(child, dir_.path(), &status));
  auto writing = std::chrono::steady_clock::now();
  ASSERT_EQ(waitpid(child, &status, 0), child);
  auto write_time = std::chrono::steady_clock::now() - writing;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string expected = ReadFile(output);
  ASSERT_GT(expected.size(), 20u << 20);

  const int kPoints = 10;
  int left_nothing = 0;
  for (int point = 0; point < kPoints; ++point) {
    WriteFile(output, "an earlier output");
    child = start_child();
    if (WaitUntilWriting(child, dir_.path(), &status)) {
      std::this_thread::sleep_for(write_time * point / (kPoints - 2));
      kill(child, SIGKILL);
      ASSERT_EQ(waitpid(child, &status, 0), child);
    }
    std::vector<std::string> left = ReadDirectory(dir_.path());
    EXPECT_TRUE(left.empty() || left == std::vector<std::string>{"job.q7"})
        << "point " << point << ": " << left.size() << " names, the first " << left[0];
    if (!left.empty()) {
      EXPECT_TRUE(ReadFile(output) == expected) << "point " << point;
    }
    if (left.empty()) ++left_nothing;
  }
  EXPECT_GT(left_nothing, 0) << "no run was killed before its output was in place";
}

}  // namespace
