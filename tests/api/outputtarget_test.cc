// What a conversion does to the thing at its output path: only a regular
// file (or the file a link leads to) is deleted and replaced; devices and
// pipes are written into and never replaced; a directory is refused; no
// temporary file is ever left; links planted beside the output redirect
// nothing; and neither a closed standard output nor a pipe whose reader
// has gone can end the host process.
#include "api/outputtarget.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/jobtext.h"
#include "support/testfiles.h"
#include "talvex2q7conv.h"

// File systems without unnamed files (O_TMPFILE) are simulated: while this
// is set, openat refuses O_TMPFILE as such a file system does. Every other
// call goes to the C library's openat.
static bool refuse_unnamed_files = false;

extern "C" int openat(int folder, const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  if (refuse_unnamed_files && (flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  using OpenAt = int (*)(int, const char*, int, ...);
  static OpenAt real = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, "openat"));
  return real(folder, path, flags, mode);
}

namespace {

const char kJob[] =
    "<?xml version=\"1.0\"?>\n"
    "<JOBFile jobName=\"PATHS\">\n"
    "  <Environment><DisplaySettings/></Environment>\n"
    "  <FieldBook>\n"
    "    <StationRecord ID=\"00000001\"><StationName>S1</StationName></StationRecord>\n"
    "  </FieldBook>\n"
    "</JOBFile>\n";
const char kOld[] = "an earlier output";

std::string LinkTarget(const std::string& path) {
  char target[4096];
  ssize_t length = readlink(path.c_str(), target, sizeof target);
  return length < 0 ? "" : std::string(target, static_cast<size_t>(length));
}

mode_t FileType(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// Reads everything from the pipe at `path` on a thread of its own. Made,
// it waits until the thread is waiting to open the pipe (a failed run can
// only release a reader that is already there).
class PipeReader {
 public:
  explicit PipeReader(const std::string& path)
      : thread_([this, path] {
          tid_ = static_cast<int>(syscall(SYS_gettid));
          int fd = open(path.c_str(), O_RDONLY);
          char buffer[65536];
          ssize_t got;
          while (fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0) {
            received_.append(buffer, static_cast<size_t>(got));
          }
          if (fd >= 0) close(fd);
        }) {
    std::string state;
    while (state.rfind(std::to_string(SYS_openat) + " ", 0) != 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (tid_ != 0) state = ReadFile("/proc/self/task/" + std::to_string(tid_) + "/syscall");
    }
  }
  // Waits for the writer to close the pipe.
  std::string Received() {
    thread_.join();
    return received_;
  }

 private:
  std::atomic<int> tid_{0};
  std::string received_;
  std::thread thread_;
};

class OutputPathTest : public testing::Test {
 protected:
  void SetUp() override {
    old_umask_ = umask(022);
    good_ = inputs_ / "job.xml";
    bad_ = inputs_ / "bad.xml";
    WriteFile(good_, kJob);
    WriteFile(bad_, "not a job\n");
    ConversionResult reference = ConvertQ7(good_, inputs_ / "reference.q7");
    ASSERT_EQ(reference.result, 0);
    expected_ = ReadFile(inputs_ / "reference.q7");
    ASSERT_FALSE(expected_.empty());
    bad_message_ = "XML parsing error: " + bad_ + " is not an XML file";
  }
  void TearDown() override { umask(old_umask_); }

  ScratchDir inputs_;  // the inputs live apart from the outputs
  ScratchDir dir_;
  std::string good_, bad_, expected_, bad_message_;
  mode_t old_umask_ = 0;
};

// Each kind of thing at the output path "out", with a run that succeeds
// and one that fails: the result, the message, and what is on disk
// afterwards (each case in a fresh folder).
TEST_F(OutputPathTest, EachKindOfOutputPath) {
  using Dir = const std::string&;
  struct Case {
    const char* kind;
    std::function<void(Dir)> make;
    std::function<void(Dir, bool)> check;  // after a success (true) or a failure
    bool refused;                          // a good run fails with "cannot write the file"
  };
  // A new output file at `path` after a success, none after a failure.
  auto new_file = [&](const std::string& path, bool success) {
    if (!success) {
      EXPECT_FALSE(FileExists(path));
      return;
    }
    EXPECT_EQ(ReadFile(path), expected_);
    struct stat info;
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0644u) << "the umask decides";
  };
  const Case cases[] = {
      {"nothing", [](Dir) {}, [&](Dir d, bool ok) { new_file(d + "/out", ok); }, false},
      {"regular file", [](Dir d) { WriteFile(d + "/out", kOld); },
       [&](Dir d, bool ok) { new_file(d + "/out", ok); }, false},
      {"read-only file",
       [](Dir d) {
         WriteFile(d + "/out", kOld);
         chmod((d + "/out").c_str(), 0444);
       },
       [&](Dir d, bool ok) { new_file(d + "/out", ok); }, false},
      {"link to a file",
       [](Dir d) {
         WriteFile(d + "/real.q7", kOld);
         ASSERT_EQ(symlink("real.q7", (d + "/out").c_str()), 0);
       },
       [&](Dir d, bool ok) {
         EXPECT_EQ(LinkTarget(d + "/out"), "real.q7");  // the link stays
         new_file(d + "/real.q7", ok);
       },
       false},
      {"chain of links",
       [](Dir d) {
         WriteFile(d + "/real.q7", kOld);
         ASSERT_EQ(mkdir((d + "/sub").c_str(), 0755), 0);
         ASSERT_EQ(symlink("../real.q7", (d + "/sub/link").c_str()), 0);
         ASSERT_EQ(symlink((d + "/sub/link").c_str(), (d + "/out").c_str()), 0);
       },
       [&](Dir d, bool ok) {
         EXPECT_EQ(LinkTarget(d + "/sub/link"), "../real.q7");
         EXPECT_EQ(LinkTarget(d + "/out"), d + "/sub/link");
         new_file(d + "/real.q7", ok);
       },
       false},
      {"dangling link", [](Dir d) { ASSERT_EQ(symlink("real.q7", (d + "/out").c_str()), 0); },
       [&](Dir d, bool ok) {
         EXPECT_EQ(LinkTarget(d + "/out"), "real.q7");
         new_file(d + "/real.q7", ok);
       },
       false},
      {"link to a directory",
       [](Dir d) {
         ASSERT_EQ(mkdir((d + "/folder").c_str(), 0755), 0);
         ASSERT_EQ(symlink("folder", (d + "/out").c_str()), 0);
       },
       [](Dir d, bool) {
         EXPECT_EQ(LinkTarget(d + "/out"), "folder");
         EXPECT_TRUE(ReadDirectory(d + "/folder").empty());
       },
       true},
      {"directory",
       [](Dir d) {
         ASSERT_EQ(mkdir((d + "/out").c_str(), 0755), 0);
         WriteFile(d + "/out/keep", kOld);
       },
       [](Dir d, bool) {
         EXPECT_EQ(ReadDirectory(d + "/out"), std::vector<std::string>{"keep"});
         EXPECT_EQ(ReadFile(d + "/out/keep"), kOld);
       },
       true},
      {"link loop", [](Dir d) { ASSERT_EQ(symlink("out", (d + "/out").c_str()), 0); },
       [](Dir d, bool) { EXPECT_EQ(LinkTarget(d + "/out"), "out"); }, true},
  };
  for (const Case& c : cases) {
    for (bool good : {true, false}) {
      SCOPED_TRACE(std::string(c.kind) + (good ? ", good input" : ", bad input"));
      ScratchDir dir;
      std::string out = dir / "out";
      c.make(dir.path());
      std::vector<std::string> before = ReadDirectory(dir.path());
      ConversionResult run = ConvertQ7(good ? good_ : bad_, out);
      if (good && !c.refused) {
        EXPECT_EQ(run.result, 0) << run.error;
      } else {
        EXPECT_EQ(run.result, 1);
        EXPECT_EQ(run.error, good ? "cannot write the file " + out : bad_message_);
      }
      c.check(dir.path(), good && !c.refused);
      // Nothing else appeared: no temporary file, nothing beside the link.
      for (const std::string& name : ReadDirectory(dir.path())) {
        bool known = name == "out" || name == "real.q7" ||
                     std::find(before.begin(), before.end(), name) != before.end();
        EXPECT_TRUE(known) << "left behind: " << name;
      }
    }
  }
}

// A pipe is written into like a shell redirection: its reader gets the
// output (or, after a failed run, an empty input) and the pipe stays.
TEST_F(OutputPathTest, PipeWithAReader) {
  std::string fifo = dir_ / "out";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::string link = dir_ / "link";
  ASSERT_EQ(symlink("out", link.c_str()), 0);
  for (const std::string& output : {fifo, link}) {
    for (bool success : {true, false}) {
      SCOPED_TRACE(output + (success ? ", good input" : ", bad input"));
      PipeReader reader(fifo);
      ConversionResult run = ConvertQ7(success ? good_ : bad_, output);
      EXPECT_EQ(reader.Received(), success ? expected_ : "");
      EXPECT_EQ(run.result, success ? 0 : 1) << run.error;
      EXPECT_EQ(FileType(fifo), S_IFIFO);
      EXPECT_EQ(ReadDirectory(dir_.path()), (std::vector<std::string>{"link", "out"}));
    }
  }
}

// The system's links to open files (/dev/stdout is /proc/self/fd/1) lead
// to a file or pipe the process holds open: it is written into, as ">"
// would (a file emptied first), and only on success; nothing is replaced.
TEST_F(OutputPathTest, SystemLinksToOpenFiles) {
  for (bool good : {true, false}) {
    SCOPED_TRACE(good ? "good input" : "bad input");
    std::string held = dir_ / "held";
    WriteFile(held, std::string(100000, 'x'));  // longer than the output
    int file = open(held.c_str(), O_WRONLY);
    ASSERT_GE(file, 0);
    struct stat before;
    ASSERT_EQ(fstat(file, &before), 0);
    ConversionResult run = ConvertQ7(good ? good_ : bad_, "/proc/self/fd/" + std::to_string(file));
    EXPECT_EQ(run.result, good ? 0 : 1) << run.error;
    struct stat after;
    ASSERT_EQ(stat(held.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
    EXPECT_TRUE(ReadFile(held) == (good ? expected_ : std::string(100000, 'x')));
    close(file);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    run = ConvertQ7(good ? good_ : bad_, "/proc/self/fd/" + std::to_string(fds[1]));
    EXPECT_EQ(run.result, good ? 0 : 1) << run.error;
    close(fds[1]);
    std::string received;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) {
      received.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    EXPECT_EQ(received, good ? expected_ : "");
    EXPECT_EQ(ReadDirectory(dir_.path()), std::vector<std::string>{"held"});
  }
}

// Device nodes made here (never the system's own): one that takes
// everything, like /dev/null, and one that refuses writes, like /dev/full.
TEST_F(OutputPathTest, DeviceNodes) {
  if (geteuid() != 0) GTEST_SKIP() << "making device nodes needs root";
  std::string null_device = dir_ / "null";
  std::string full_device = dir_ / "full";
  ASSERT_EQ(mknod(null_device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << strerror(errno);
  ASSERT_EQ(mknod(full_device.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << strerror(errno);
  int probe = open(null_device.c_str(), O_WRONLY);
  if (probe < 0) GTEST_SKIP() << "device nodes cannot be opened here (nodev): " << strerror(errno);
  close(probe);
  struct Case {
    std::string device;
    bool good_input;
    int result;
    std::string message;
  } cases[] = {
      {null_device, true, 0, ""},
      {null_device, false, 1, bad_message_},
      {full_device, true, 1, "cannot write the file " + full_device},
      {full_device, false, 1, bad_message_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device + (c.good_input ? ", good input" : ", bad input"));
    ConversionResult run = ConvertQ7(c.good_input ? good_ : bad_, c.device);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.error, c.message);
    EXPECT_EQ(FileType(c.device), S_IFCHR);
    EXPECT_EQ(ReadDirectory(dir_.path()), (std::vector<std::string>{"full", "null"}));
  }
}

// An output file name of the longest length allowed, and a path close to
// the longest allowed, convert like any other.
TEST_F(OutputPathTest, NamesAndPathsAtTheLimits) {
  std::string long_name = dir_ / std::string(255, 'n');
  std::string deep = dir_.path();
  // Folders of up to 200 bytes until a last name of at most 250 fills it.
  for (size_t rest = 4090 - deep.size() - 1; rest > 250; rest = 4090 - deep.size() - 1) {
    deep += "/" + std::string(std::min<size_t>(200, rest - 101), 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  }
  std::string long_path = deep + "/" + std::string(4090 - deep.size() - 1, 'p');
  ASSERT_EQ(long_path.size(), 4090u);
  for (const std::string& output : {long_name, long_path}) {
    SCOPED_TRACE(output.size());
    WriteFile(output, kOld);
    ASSERT_EQ(ReadFile(output), kOld);
    ConversionResult run = ConvertQ7(good_, output);
    EXPECT_EQ(run.result, 0) << run.error;
    EXPECT_EQ(ReadFile(output), expected_);
    std::string folder = output.substr(0, output.rfind('/'));
    EXPECT_EQ(ReadDirectory(folder).size(), output == long_name ? 2u : 1u);
  }
}

// Symbolic links planted at every name a predictable temporary name could
// take (the output's name with the process id and a counter) lead nowhere:
// the file they point to is never touched.
TEST_F(OutputPathTest, PlantedLinksRedirectNothing) {
  std::string victim = inputs_ / "victim.txt";
  WriteFile(victim, "precious");
  std::string out = dir_ / "job.q7";
  unsigned pid = static_cast<unsigned>(getpid());
  for (unsigned counter = 0; counter < 64; ++counter) {
    for (const char* format : {"%s.%x-%x.tmp", "%s.%u-%u.tmp", "%s.%x.%x"}) {
      char name[4200];
      snprintf(name, sizeof name, format, out.c_str(), pid, counter);
      symlink(victim.c_str(), name);
    }
  }
  size_t planted = ReadDirectory(dir_.path()).size();
  for (int run = 0; run < 5; ++run) {
    ConversionResult result = ConvertQ7(good_, out);
    EXPECT_EQ(result.result, 0) << result.error;
    EXPECT_EQ(FileType(out), S_IFREG);
    EXPECT_EQ(ReadFile(out), expected_);
  }
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_EQ(ReadDirectory(dir_.path()).size(), planted + 1);
}

// Runs `body` in a child process with SIGPIPE at its default (ending the
// process) and returns the child's wait status.
int InChild(const std::function<int()>& body) {
  fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    signal(SIGPIPE, SIG_DFL);
    exit(body());  // exit, not _exit: the host's own stdio is flushed too
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  return status;
}

// The host's standard output is a pipe whose reader has gone: the console
// line of a failed conversion is lost, the host lives and gets 1, and no
// signal is left pending or blocked.
TEST_F(OutputPathTest, ClosedStandardOutputDoesNotEndTheHost) {
  int status = InChild([&] {
    int fds[2];
    if (pipe(fds) != 0 || dup2(fds[1], STDOUT_FILENO) < 0) return 10;
    close(fds[0]);
    close(fds[1]);
    char error[256] = {};
    int result = Talvex2Q7ConvertFile(bad_.c_str(), (dir_ / "o").c_str(), 0, error, sizeof error);
    if (result != 1 || bad_message_ != error) return 11;
    sigset_t pending, mask;
    sigpending(&pending);
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    if (sigismember(&pending, SIGPIPE) || sigismember(&mask, SIGPIPE)) return 12;
    return 1;
  });
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

// A pipe named as the output whose reader leaves early: the write fails
// and is reported; the host lives.
TEST_F(OutputPathTest, PipeReaderThatLeavesEarly) {
  // An output larger than a pipe holds, so the writer meets the closed end.
  std::string big = inputs_ / "big.xml";
  WriteFile(big, GenerateJob(20, 100));
  std::string fifo = dir_ / "out";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::atomic<bool> started{false};
  std::thread reader([&] {
    started.store(true);
    int fd = open(fifo.c_str(), O_RDONLY);
    char byte;
    EXPECT_EQ(read(fd, &byte, 1), 1);
    close(fd);
  });
  // The child is forked only once the reader has started: a thread still
  // starting may hold the allocator's locks, which the child would inherit
  // held (and its first allocation of that size would wait for ever).
  while (!started.load()) std::this_thread::yield();
  int status = InChild([&] {
    if (freopen("/dev/null", "w", stdout) == nullptr) return 19;
    char error[512] = {};
    int result = Talvex2Q7ConvertFile(big.c_str(), fifo.c_str(), 0, error, sizeof error);
    return result == 1 && "cannot write the file " + fifo == error ? 1 : 20 + result;
  });
  reader.join();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(FileType(fifo), S_IFIFO);
}

// The output's name is taken again while the new file is written (the run
// deleted the old file first): the new file replaces it whole.
TEST(OutputTargetTest, NameTakenWhileWritingIsReplaced) {
  ScratchDir dir;
  std::string path = dir / "out";
  OutputTarget target;
  ASSERT_TRUE(target.Open(path.c_str()));
  ASSERT_TRUE(target.Write("new", 3));
  WriteFile(path, "written meanwhile by someone else");
  ASSERT_TRUE(target.Commit());
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(ReadDirectory(dir.path()), std::vector<std::string>{"out"});
}

// Where the file system has no unnamed files, a named temporary file of a
// short random name is made beside the output, with the umask's
// permissions, and renamed into place or removed.
TEST(OutputTargetTest, NamedTemporaryWhereUnnamedFilesAreRefused) {
  ScratchDir dir;
  std::string path = dir / "out";
  mode_t old_umask = umask(027);
  refuse_unnamed_files = true;
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "discarded");
    WriteFile(path, "earlier");
    OutputTarget target;
    ASSERT_TRUE(target.Open(path.c_str()));
    std::vector<std::string> names = ReadDirectory(dir.path());
    ASSERT_EQ(names.size(), 2u);
    const std::string& temp = names[0];  // ".tvx-" sorts before "out"
    EXPECT_EQ(temp.size(), 21u) << temp;
    EXPECT_EQ(temp.rfind(".tvx-", 0), 0u) << temp;
    struct stat info;
    ASSERT_EQ(lstat((dir / temp).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    ASSERT_TRUE(target.Write("new", 3));
    if (commit) {
      ASSERT_TRUE(target.Commit());
    } else {
      target.Discard();
    }
    EXPECT_EQ(ReadDirectory(dir.path()), std::vector<std::string>{"out"});
    EXPECT_EQ(ReadFile(path), commit ? "new" : "earlier");
  }
  refuse_unnamed_files = false;
  umask(old_umask);
}

// Which outputs may be written before the run knows it will succeed: only
// those that become a new file out of sight (an unnamed one, or a named
// temporary one) until Commit. Devices, pipes and folders are never opened
// early (a pipe would wait for its reader).
TEST(OutputTargetTest, OutputsThatWaitForCommit) {
  ScratchDir dir;
  WriteFile(dir / "file", kOld);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
  ASSERT_EQ(symlink("file", (dir / "link").c_str()), 0);
  ASSERT_EQ(symlink("gone", (dir / "dangling").c_str()), 0);
  ASSERT_EQ(symlink("fifo", (dir / "fifo-link").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", (dir / "null-link").c_str()), 0);
  const struct {
    std::string path;
    bool waits;
  } cases[] = {
      {dir / "new", true},      {dir / "file", true},  {dir / "link", true},
      {dir / "dangling", true}, {dir / "fifo", false}, {dir / "fifo-link", false},
      {dir / "folder", false},  {"/dev/null", false},  {dir / "null-link", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OutputWaitsForCommit(c.path.c_str()), c.waits) << c.path;
    if (c.waits || c.path == "/dev/null") {
      for (bool named : {false, true}) {
        refuse_unnamed_files = named;
        OutputTarget target;
        ASSERT_TRUE(target.Open(c.path.c_str())) << c.path;
        EXPECT_EQ(target.Hidden(), c.waits) << c.path;
      }
      refuse_unnamed_files = false;
    }
  }
  EXPECT_EQ(ReadFile(dir / "file"), kOld);
}

}  // namespace
