#include "text/outputfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/testfiles.h"

namespace {

std::string Message(const Str& s) {
  return s.GetChars();
}

TEST(OutputFileTest, CommitReplacesTheTargetWhole) {
  ScratchDir dir;
  std::string path = dir / "out.q7";
  WriteFile(path, "old contents");
  {
    OutputFile file(Str(path.c_str()));
    file.Write(Str("new "));
    std::string big(3 << 20, 'x');  // larger than the buffer
    file.Write(big.data(), big.size());
    file.Write("!", 1);
    EXPECT_EQ(ReadFile(path), "old contents");  // nothing visible before the commit
    file.Commit();
  }
  std::string written = ReadFile(path);
  EXPECT_EQ(written.size(), 4u + (3u << 20) + 1u);
  EXPECT_EQ(written.substr(0, 5), "new x");
  EXPECT_EQ(written.back(), '!');
  EXPECT_EQ(ReadDirectory(dir.path()), std::vector<std::string>{"out.q7"});
}

// Writers that render in place: reserves across many buffer fills, each
// using less than it asked for, mixed with plain writes.
TEST(OutputFileTest, ReservedRoomKeepsTheOrder) {
  ScratchDir dir;
  std::string path = dir / "out.vorn";
  std::string expected;
  {
    OutputFile file(Str(path.c_str()));
    for (int i = 0; i < 40000; ++i) {
      std::string line = std::to_string(i) + "=" + std::string(static_cast<size_t>(i % 97), 'a');
      char* at = file.Reserve(OutputFile::kMaxReserve);
      memcpy(at, line.data(), line.size());
      file.Advance(line.size());
      file.Write("\r\n", 2);
      expected += line + "\r\n";
    }
    file.Commit();
  }
  EXPECT_EQ(ReadFile(path), expected);
}

// A big output is written by a thread of its own, a buffer at a time,
// while the next one fills; a write larger than a buffer goes straight to
// the target in between. Every byte lands in order, also when the output
// is written out in the middle.
TEST(OutputFileTest, BackgroundThreadKeepsTheOrder) {
  ScratchDir dir;
  std::string path = dir / "out.q7";
  std::string expected;
  {
    OutputFile file(Str(path.c_str()));
    for (int i = 0; i < 120000; ++i) {
      std::string line = std::to_string(i) + std::string(static_cast<size_t>(i % 61), 'b') + "\n";
      char* at = file.Reserve(line.size());
      memcpy(at, line.data(), line.size());
      file.Advance(line.size());
      expected += line;
      if (i % 10000 == 5000) {
        std::string big((size_t{1} << 20) + 1, static_cast<char>('A' + i / 10000));  // > a buffer
        file.Write(big.data(), big.size());
        expected += big;
      }
      if (i == 60000) {
        // Everything so far written out, still out of sight; the rest is
        // written in turn.
        file.WriteOut();
        EXPECT_FALSE(FileExists(path));
      }
    }
    file.Commit();
  }
  EXPECT_TRUE(ReadFile(path) == expected);
}

// Abandoned with a little in the buffer, and with buffers being written
// in the background.
TEST(OutputFileTest, AbandonedFileLeavesNothing) {
  for (size_t size : {size_t{7}, size_t{5} << 20}) {
    ScratchDir dir;
    {
      OutputFile file(Str((dir / "out").c_str()));
      for (size_t written = 0; written < size; written += 1000) {
        char* at = file.Reserve(1000);
        memset(at, 'p', 1000);
        file.Advance(1000);
      }
    }
    EXPECT_TRUE(ReadDirectory(dir.path()).empty()) << size;
  }
}

TEST(OutputFileTest, MissingFolder) {
  ScratchDir dir;
  std::string path = dir / "no/such/out";
  try {
    OutputFile file(Str(path.c_str()));
    ADD_FAILURE() << "opened";
  } catch (const Str& error) {
    EXPECT_EQ(Message(error), "cannot write the file " + path);
  }
}

// A full disk, simulated with a file size limit in a child process: the
// write fails part-way and must be reported, leaving no file at all.
TEST(OutputFileTest, WriteCutShortIsReportedAndLeavesNoFile) {
  ScratchDir dir;
  std::string path = dir / "out";
  WriteFile(path, "previous");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {100000, 100000};
    setrlimit(RLIMIT_FSIZE, &limit);
    int code = 3;
    try {
      OutputFile file(Str(path.c_str()));
      std::string block(4096, 'q');
      for (int i = 0; i < 1000; ++i) file.Write(block.data(), block.size());
      file.Commit();
      code = 0;
    } catch (const Str& error) {
      code = Message(error) == "cannot write the file " + path ? 1 : 2;
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFile(path), "previous");  // the target is untouched
  EXPECT_EQ(ReadDirectory(dir.path()), std::vector<std::string>{"out"});
}

// A pipe whose reader leaves while buffers are written in the background:
// the failure is reported, the host lives, and no SIGPIPE is left pending
// or blocked in any of its threads.
TEST(OutputFileTest, PipeReaderLeavingDuringBackgroundWrites) {
  ScratchDir dir;
  std::string fifo = dir / "out";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  fflush(stdout);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGPIPE, SIG_DFL);
    std::thread reader([&] {
      int fd = open(fifo.c_str(), O_RDONLY);
      char byte;
      if (read(fd, &byte, 1) != 1) _exit(4);
      close(fd);
    });
    int code = 3;
    try {
      OutputFile file(Str(fifo.c_str()));
      for (int i = 0; i < 10000; ++i) {
        char* at = file.Reserve(1000);
        memset(at, 'w', 1000);
        file.Advance(1000);
      }
      file.Commit();
      code = 0;
    } catch (const Str& error) {
      code = Message(error) == "cannot write the file " + fifo ? 1 : 2;
    }
    reader.join();
    sigset_t pending, mask;
    sigpending(&pending);
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    if (sigismember(&pending, SIGPIPE) || sigismember(&mask, SIGPIPE)) code = 5;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
