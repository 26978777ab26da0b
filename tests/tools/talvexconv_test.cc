// talvexconv run as a process: what it writes, refuses, prints and returns.
// Each test works in a scratch folder of its own, with TMPDIR inside it so
// that no temporary file of the tool can hide elsewhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;

// One finished tool process: out and err hold the whole contents of its standard output and error
// files.
struct ToolRun {
  int status = -1;  // exit status, or -1 when killed
  std::string out, err;
};

// Each test gets its own ScratchDir and the text of the example job. The tool runs with the
// scratch folder as its working directory, so relative paths in arguments and messages are
// relative to it.
class TalvexconvTest : public testing::Test {
 protected:
  // tmp is the folder Environment hands to the tool as TMPDIR. Tests later expect it to be empty,
  // which shows that no temporary file was left behind.
  void SetUp() override {
    job_ = ReadFile(SourcePath("examples/job.xml"));
    ASSERT_EQ(mkdir(Path("tmp").c_str(), 0700), 0);
  }

  std::string Path(const std::string& name) const { return dir_ / name; }
  void Write(const std::string& name, const std::string& bytes) {
    // Parent folders are created first, so names such as "a/job.xml" can be written directly.
    fs::create_directories(fs::path(Path(name)).parent_path());
    WriteFile(Path(name), bytes);
  }
  // The Q7 or Vorn bytes the library writes for the example job.
  std::string Expected(const char* format) {
    std::string input = Path("tmp/reference.xml"), output = Path("tmp/reference.out");
    WriteFile(input, job_);
    ConversionResult result =
        std::string(format) == "q7" ? ConvertQ7(input, output) : ConvertVorn(input, output);
    EXPECT_EQ(result.result, 0);
    std::string bytes = ReadFile(output);
    remove(input.c_str());
    remove(output.c_str());
    return bytes;
  }

  // Every file under the scratch folder with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
      std::string name = entry.path().string().substr(dir_.path().size() + 1);
      files[name] = entry.is_regular_file() ? ReadFile(entry.path().string()) : "<folder>";
    }
    return files;
  }

  // The environment is small and fixed. LANG=C keeps the system error texts in the C locale, such
  // as "No such file or directory", which the expected messages spell out.
  std::vector<std::string> Environment() const {
    std::vector<std::string> env = {"TMPDIR=" + Path("tmp"), "PATH=/usr/bin:/bin", "LANG=C"};
    return env;
  }

  // Starts the tool in the scratch folder with standard input from
  // `stdin_path` and standard output and error into files.
  pid_t Start(const std::vector<std::string>& args, const std::string& stdin_path = "/dev/null") {
    // The char pointers in argv and envp point into words and env, so both vectors must stay alive
    // until execve; they live in this frame.
    std::vector<std::string> words = {TALVEX_CLI};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    std::vector<std::string> env = Environment();
    for (std::string& entry : env) envp.push_back(&entry[0]);
    envp.push_back(nullptr);
    // "tmp/../.stdout" names the same file that Finish reads as Path(".stdout").
    std::string out = Path("tmp/../.stdout"), err = Path("tmp/../.stderr");
    pid_t pid = fork();
    if (pid == 0) {
      int in = open(stdin_path.c_str(), O_RDONLY);
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // In the child, 99 means the setup failed and 98 means execve failed. Neither collides with
      // the tool's own statuses 0, 1 and 2, so such a failure shows up as a wrong status.
      if (in < 0 || o < 0 || e < 0 || chdir(dir_.path().c_str()) != 0) _exit(99);
      dup2(in, 0);
      dup2(o, 1);
      dup2(e, 2);
      execve(argv[0], argv.data(), envp.data());
      _exit(98);
    }
    return pid;
  }

  // status becomes -1 when the process did not exit normally, for example when a signal killed it.
  // The output files are read and then removed, so the next run starts fresh and Snapshot never
  // sees them.
  ToolRun Finish(pid_t pid) {
    ToolRun run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(Path(".stdout"));
    run.err = ReadFile(Path(".stderr"));
    remove(Path(".stdout").c_str());
    remove(Path(".stderr").c_str());
    return run;
  }

  ToolRun Tool(const std::vector<std::string>& args, const std::string& stdin_path = "/dev/null") {
    return Finish(Start(args, stdin_path));
  }

  // Opens the FIFO `name` for writing once the tool reads it.
  int OpenFifoWriter(const std::string& name) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      int fd = open(Path(name).c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        fcntl(fd, F_SETFL, 0);
        return fd;
      }
      if (errno != ENXIO || std::chrono::steady_clock::now() > deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // Writes the job into the FIFO in two halves with `pause` between them.
  void FeedFifo(int fd, std::chrono::milliseconds pause) {
    size_t half = job_.size() / 2;
    EXPECT_EQ(write(fd, job_.data(), half), static_cast<ssize_t>(half));
    std::this_thread::sleep_for(pause);
    EXPECT_EQ(write(fd, job_.data() + half, job_.size() - half),
              static_cast<ssize_t>(job_.size() - half));
    close(fd);
  }

  ScratchDir dir_;
  std::string job_;
};

// The output name replaces only the last extension, so "second.job.xml" becomes "second.job.vorn".
// The format name is accepted in capitals as well ("VORN"). --output-dir creates out/new, which
// does not exist beforehand.
TEST_F(TalvexconvTest, EveryArgumentIsAnInputAndOutputsLieBesideThem) {
  Write("monday.xml", job_);
  Write("tuesday.xml", job_);
  ToolRun run = Tool({"q7", "monday.xml", "tuesday.xml"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");  // nothing asked for, nothing printed
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile(Path("monday.xml")), job_);
  EXPECT_EQ(ReadFile(Path("tuesday.xml")), job_);
  EXPECT_EQ(ReadFile(Path("monday.q7")), Expected("q7"));
  EXPECT_EQ(ReadFile(Path("tuesday.q7")), Expected("q7"));

  // Two inputs of different folders into one folder; -v names each.
  Write("a/job.xml", job_);
  Write("b/second.job.xml", job_);
  run = Tool({"VORN", "-v", "--output-dir=out/new", "a/job.xml", "b/second.job.xml"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "a/job.xml -> out/new/job.vorn\nb/second.job.xml -> out/new/second.job.vorn\n");
  EXPECT_EQ(ReadDirectory(Path("out/new")),
            (std::vector<std::string>{"job.vorn", "second.job.vorn"}));
  EXPECT_EQ(ReadFile(Path("out/new/second.job.vorn")), Expected("vorn"));
}

// Every refused command line must exit with 2, print nothing on standard output, print its message
// followed by the two usage lines, and leave the scratch folder byte for byte as it was, tmp
// included. Options may follow the inputs, and "--" ends the options. Folders such as "new" must
// not be created when the command is refused.
TEST_F(TalvexconvTest, RefusedCommandLinesChangeNothing) {
  Write("monday.xml", job_);
  Write("tuesday.xml", job_);
  Write("a/job.xml", job_);
  Write("b/job.xml", job_);
  Write("out/old.q7", "old");
  // hard.q7 is a second hard link to monday.xml, and soft.q7 is a symbolic link whose relative
  // target resolves to tuesday.xml. Both therefore have to be recognised as the input itself, not
  // just compared by name.
  ASSERT_EQ(link(Path("monday.xml").c_str(), Path("hard.q7").c_str()), 0);
  ASSERT_EQ(symlink("tuesday.xml", Path("soft.q7").c_str()), 0);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"q7", "-o", "x.q7", "monday.xml", "tuesday.xml"},
       "-o names the output of a single input, but 2 inputs were given (use -d FOLDER)"},
      {{"q7", "monday.xml", "-o", "hard.q7"}, "refusing to write hard.q7: it is the input itself"},
      {{"q7", "-o", "soft.q7", "--", "tuesday.xml"},
       "refusing to write soft.q7: it is the input itself"},
      {{"q7", "hard", "monday.xml"},  // the output of "hard" is a link to monday.xml
       "refusing to write hard.q7, the output of hard: it is the input monday.xml"},
      {{"q7", "-d", "out", "a/job.xml", "b/job.xml"},
       "a/job.xml and b/job.xml would both be written to out/job.q7"},
      {{"q7", "-d", "new", "a/job.xml", "./a/../b/job.xml"},
       "a/job.xml and ./a/../b/job.xml would both be written to new/job.q7"},
      {{"q7", "a/job.xml", "a/job.xml"},
       "a/job.xml and a/job.xml would both be written to a/job.q7"},
      {{"q7", "-o", "", "monday.xml"}, "the value of -o is empty"},
      {{"q7", "--output-dir=", "monday.xml"}, "the value of --output-dir is empty"},
      {{"q7", "-o", "out", "monday.xml"},
       "-o out: is a folder (use -d to write the outputs into it)"},
      {{"q7", "-", "monday.xml"}, "standard input ('-') must be the only input"},
      {{"xml", "monday.xml"}, "unknown format 'xml' (the formats are q7 and vorn)"},
      {{"q7", "--bogus", "monday.xml"}, "unknown option '--bogus'"},
      {{"q7", "-j", "0", "monday.xml"},
       "invalid number of jobs '0' (-j takes a number from 1 to 1024)"},
      {{"q7"}, "no input file given"},
      {{"q7", "--files-from", "no-list"}, "--files-from no-list: No such file or directory"},
  };
  // Taken once. Every case is compared with this, so a file left behind by one case would also
  // fail the cases after it.
  std::map<std::string, std::string> before = Snapshot();
  for (const Case& c : cases) {
    ToolRun run = Tool(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.out, "") << c.message;
    EXPECT_EQ(run.err, "talvexconv: " + c.message +
                           "\nusage: talvexconv q7|vorn [OPTIONS] INPUT...\n"
                           "Try 'talvexconv --help' for more information.\n");
    EXPECT_EQ(Snapshot(), before) << c.message;
  }
}

// Help goes to standard output with status 0 wherever -h or --help appears, even alongside other
// arguments such as an input.
TEST_F(TalvexconvTest, HelpVersionAndTheirPlaces) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{"--help"}, {"q7", "--help"}, {"vorn", "-h", "x.xml"}}) {
    ToolRun run = Tool(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("usage: talvexconv q7|vorn [OPTIONS] INPUT...\n", 0), 0u);
    EXPECT_NE(run.out.find("--files-from FILE"), std::string::npos);
    EXPECT_EQ(run.err, "");
  }
  // The manual page documents every option of the help.
  std::string help = Tool({"--help"}).out;
  std::string manual = ReadFile(SourcePath("tools/talvexconv.1"));
  for (std::string option : {"--output", "--output-dir", "--no-clobber", "--jobs", "--files-from",
                             "--quiet", "--verbose", "--help", "--version"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
    std::string roff;
    // The manual page source escapes hyphens, so "--jobs" is searched for as "\-\-jobs".
    for (char c : option) roff += c == '-' ? "\\-" : std::string(1, c);
    EXPECT_NE(manual.find(roff), std::string::npos) << option;
  }

  ToolRun version = Tool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("talvexconv ", 0), 0u);
  EXPECT_NE(version.out.find("\nlibrary Talvex2Q7Conv "), std::string::npos);
  EXPECT_NE(version.out.find("License MIT"), std::string::npos);
  EXPECT_NE(version.out.find("Report bugs to "), std::string::npos);
}

// Each failing input gives exactly one line, in argument order, and the run exits with 1 while
// good.xml is still converted. Escape bytes in names and in the library's messages are printed as
// the text "\x1B", so no raw 0x1b byte reaches standard error. A failed input leaves an existing
// output such as missing.q7 in place and creates none, as with bad.q7.
TEST_F(TalvexconvTest, EachFailureOnceOnStandardErrorWithItsReason) {
  Write("good.xml", job_);
  Write("bad.xml", "not xml");
  Write("folder.xml/inside", "");
  Write("esc\x1b[31m.xml", "<?xml version=\"1.0\"?>\n<JOBFile>\x1b]0;owned\x07</Oops>\n");
  Write("missing.q7", "an old output, kept: its input is missing");
  ToolRun run = Tool({"q7", "missing.xml", "folder.xml", "bad.xml", "good.xml", "esc\x1b[31m.xml"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");  // no console line of the library
  std::vector<std::string> lines;
  // Splits standard error at each newline; any text after the last newline is dropped, and the
  // line count check would catch it.
  for (size_t at = 0, end; (end = run.err.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(run.err.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), 4u) << run.err;
  EXPECT_EQ(lines[0],
            "talvexconv: missing.xml: XML parsing error: cannot open the file missing.xml: "
            "No such file or directory");
  EXPECT_EQ(lines[1],
            "talvexconv: folder.xml: XML parsing error: cannot open the file folder.xml: "
            "Is a directory");
  EXPECT_EQ(lines[2], "talvexconv: bad.xml: XML parsing error: bad.xml is not an XML file");
  EXPECT_EQ(lines[3].rfind("talvexconv: esc\\x1B[31m.xml: XML parsing error: bad XML; ", 0), 0u)
      << lines[3];
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
  EXPECT_EQ(ReadFile(Path("missing.q7")), "an old output, kept: its input is missing");
  EXPECT_FALSE(FileExists(Path("bad.q7")));
  EXPECT_EQ(ReadFile(Path("good.q7")), Expected("q7"));

  // A file with mode 0 can still be read by root, so the permission case only runs for other
  // users.
  if (geteuid() != 0) {  // root reads everything
    Write("locked.xml", job_);
    chmod(Path("locked.xml").c_str(), 0);
    ToolRun locked = Tool({"q7", "locked.xml"});
    EXPECT_EQ(locked.err,
              "talvexconv: locked.xml: XML parsing error: cannot open the file locked.xml: "
              "Permission denied\n");
  }
  // Unlike -d, -o does not create missing folders, so the write fails with the system's reason and
  // status 1.
  ToolRun unwritable = Tool({"q7", "good.xml", "-o", "no/such/folder/x.q7"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err,
            "talvexconv: good.xml: cannot write the file no/such/folder/x.q7: "
            "No such file or directory\n");
}

// -n turns an existing output into a skip, reported on standard error, and the status stays 0.
// Short options combine, and -q in "-nq" silences the skip notice.
TEST_F(TalvexconvTest, NoClobberSkipsExistingOutputs) {
  Write("monday.xml", job_);
  Write("tuesday.xml", job_);
  Write("out/monday.q7", "kept");
  ToolRun run = Tool({"q7", "-n", "-d", "out", "monday.xml", "tuesday.xml"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "talvexconv: monday.xml: skipped: out/monday.q7 already exists\n");
  EXPECT_EQ(ReadFile(Path("out/monday.q7")), "kept");
  EXPECT_EQ(ReadFile(Path("out/tuesday.q7")), Expected("q7"));
  EXPECT_EQ(Tool({"q7", "-nq", "-d", "out", "monday.xml"}).err, "");
}

// "-" as an input reads standard input, and "-o -" writes the data to standard output, with -v
// moving its notice to standard error. When standard input is redirected from the very file that
// -o names, the run is refused with 2 and the file is left as it was.
TEST_F(TalvexconvTest, StandardInputAndOutput) {
  Write("job.xml", job_);
  Write("bad.xml", "not xml");
  ToolRun filter = Tool({"vorn", "-"}, Path("job.xml"));
  EXPECT_EQ(filter.status, 0) << filter.err;
  EXPECT_EQ(filter.out, Expected("vorn"));
  ToolRun named = Tool({"q7", "job.xml", "-o", "-", "-v"});
  EXPECT_EQ(named.out, Expected("q7"));
  EXPECT_EQ(named.err, "job.xml -> standard output\n");  // -v keeps off the data
  ToolRun to_file = Tool({"q7", "-", "--output", "from-stdin.q7"}, Path("job.xml"));
  EXPECT_EQ(to_file.status, 0);
  EXPECT_EQ(ReadFile(Path("from-stdin.q7")), Expected("q7"));

  ToolRun bad = Tool({"q7", "-"}, Path("bad.xml"));
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err,
            "talvexconv: standard input: XML parsing error: standard input is not an XML file\n");
  // Redirected from the file it would overwrite.
  ToolRun self = Tool({"q7", "-", "-o", "job.xml"}, Path("job.xml"));
  EXPECT_EQ(self.status, 2);
  EXPECT_EQ(ReadFile(Path("job.xml")), job_);

  // Input paths from standard input, as find prints them.
  Write("list", "job.xml\n\nbad.xml\n");
  ToolRun listed = Tool({"q7", "--files-from", "-", "-d", "out", "-v"}, Path("list"));
  EXPECT_EQ(listed.status, 1);
  EXPECT_EQ(listed.out, "job.xml -> out/job.q7\n");
  EXPECT_EQ(listed.err, "talvexconv: bad.xml: XML parsing error: bad.xml is not an XML file\n");
  Write("dash-list", "job.xml\n-\n");
  ToolRun twice = Tool({"q7", "--files-from=-"}, Path("dash-list"));
  EXPECT_EQ(twice.status, 2);
  EXPECT_EQ(twice.err.rfind("talvexconv: standard input cannot be both a list and an input\n", 0),
            0u);
  EXPECT_EQ(ReadDirectory(Path("tmp")), std::vector<std::string>{});  // no temporary left
}

// Inputs 1, 5 and 9 (i % 4 == 1) get bad[1], bad[2] and bad[0], because 1 % 3 = 1, 5 % 3 = 2 and 9
// % 3 = 0. With jobs/missing.xml that makes four failures and 9 outputs. The same command runs
// with -j 1 and -j 4, and all messages must come out identical and in the same order.
TEST_F(TalvexconvTest, ThreadedRunsReportLikeSequentialOnes) {
  const char* const bad[] = {"not xml", "<?xml version=\"1.0\"?>\n<Other/>\n",
                             "<?xml version=\"1.0\"?>\n<JOBFile><FieldBook>"};
  std::vector<std::string> args = {"vorn", "-v", "-d"};
  std::vector<std::string> inputs;
  for (int i = 0; i < 12; ++i) {
    std::string name = "jobs/job" + std::to_string(i) + ".xml";
    Write(name, i % 4 == 1 ? bad[i % 3] : job_);
    inputs.push_back(name);
  }
  inputs.push_back("jobs/missing.xml");
  std::vector<ToolRun> runs;
  for (const char* jobs : {"1", "4"}) {
    std::vector<std::string> run_args = {"vorn", "-v", "-j", jobs, "-d", std::string("out") + jobs};
    run_args.insert(run_args.end(), inputs.begin(), inputs.end());
    runs.push_back(Tool(run_args));
    std::string& out = runs.back().out;
    // Replaces each "out1" or "out4", both 4 characters long, with "OUT", so the -v lines of both
    // runs can be compared.
    for (size_t at; (at = out.find(std::string("out") + jobs)) != std::string::npos;) {
      out.replace(at, 4, "OUT");
    }
  }
  EXPECT_EQ(runs[0].status, 1);
  EXPECT_EQ(runs[1].status, runs[0].status);
  EXPECT_EQ(runs[1].out, runs[0].out);
  EXPECT_EQ(runs[1].err, runs[0].err);
  EXPECT_NE(runs[0].err.find("jobs/job1.xml"), std::string::npos);
  EXPECT_EQ(ReadDirectory(Path("out1")).size(), 9u);
  EXPECT_EQ(ReadDirectory(Path("out4")), ReadDirectory(Path("out1")));
  for (const std::string& name : ReadDirectory(Path("out1"))) {
    EXPECT_EQ(ReadFile(Path("out4/" + name)), ReadFile(Path("out1/" + name))) << name;
  }
}

// One SIGINT lets the conversion already under way finish, starts nothing more and reports what
// was left. A second one stops it at once. Either way the status is 130, and neither out nor tmp
// may hold a partial file.
TEST_F(TalvexconvTest, InterruptedRunsLeaveNoPartialFiles) {
  // The first job comes through a FIFO, so the test decides how long it
  // is under way; the second is a plain file that must not be started.
  struct Case {
    int signals;        // sent while the first job is half read
    int status;         // 128 + SIGINT either way
    bool first_output;  // a first interrupt lets the job under way finish
  };
  const Case cases[] = {{1, 130, true}, {2, 130, false}};
  for (const Case& c : cases) {
    fs::remove_all(Path("out"));
    fs::remove(Path("first.xml"));
    ASSERT_EQ(mkfifo(Path("first.xml").c_str(), 0600), 0);
    Write("second.xml", job_);
    // -j 1 makes second.xml wait behind the first job, so it must still be unstarted when the
    // signals arrive.
    pid_t pid = Start({"q7", "-j", "1", "-d", "out", "first.xml", "second.xml"});
    int fd = OpenFifoWriter("first.xml");
    ASSERT_GE(fd, 0);
    size_t half = job_.size() / 2;
    // Only half the job is written, so the tool is still reading first.xml while the signals are
    // sent.
    ASSERT_EQ(write(fd, job_.data(), half), static_cast<ssize_t>(half));
    for (int i = 0; i < c.signals; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      kill(pid, SIGINT);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // After a forced stop nobody reads: the rest of the job may not fit.
    signal(SIGPIPE, SIG_IGN);
    (void)!write(fd, job_.data() + half, job_.size() - half);
    close(fd);
    ToolRun run = Finish(pid);
    EXPECT_EQ(run.status, c.status) << run.err;
    std::vector<std::string> expected;
    if (c.first_output) expected.push_back("first.q7");
    EXPECT_EQ(ReadDirectory(Path("out")), expected) << c.signals;
    if (c.first_output) {
      EXPECT_EQ(ReadFile(Path("out/first.q7")), Expected("q7"));
    }
    EXPECT_EQ(ReadDirectory(Path("tmp")), std::vector<std::string>{});
    if (c.signals == 1) {
      EXPECT_NE(run.err.find("talvexconv: interrupted: 1 of 2 files not converted\n"),
                std::string::npos)
          << run.err;
    }
  }
}

// The progress line must appear only when the tool runs on a terminal without -q. forkpty gives
// the child a pseudo-terminal as its standard streams. The FIFO feed pauses for 1.6 s, longer than
// the one second a run must last before the first draw.
TEST_F(TalvexconvTest, ProgressLineOnlyOnATerminal) {
  struct Case {
    bool terminal;
    bool quiet;
    bool progress;
  };
  const Case cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
  for (const Case& c : cases) {
    fs::remove(Path("slow.xml"));
    fs::remove(Path("slow.q7"));
    ASSERT_EQ(mkfifo(Path("slow.xml").c_str(), 0600), 0);
    std::vector<std::string> args = {"q7", "slow.xml"};
    if (c.quiet) args.push_back("-q");
    std::string seen;
    int status = -1;
    if (c.terminal) {
      std::vector<std::string> words = {TALVEX_CLI};
      words.insert(words.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(&word[0]);
      argv.push_back(nullptr);
      std::vector<std::string> env = Environment();
      std::vector<char*> envp;
      for (std::string& entry : env) envp.push_back(&entry[0]);
      envp.push_back(nullptr);
      int master = -1;
      pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        // The pseudo-terminal already serves as all three standard streams, so only the working
        // directory has to be set here.
        if (chdir(dir_.path().c_str()) != 0) _exit(99);
        execve(argv[0], argv.data(), envp.data());
        _exit(98);
      }
      // The feed runs on its own thread because this thread has to keep draining the terminal
      // while the tool reads the FIFO.
      std::thread feeder(
          [&] { FeedFifo(OpenFifoWriter("slow.xml"), std::chrono::milliseconds(1600)); });
      char buffer[4096];
      ssize_t got;
      while ((got = read(master, buffer, sizeof buffer)) > 0) seen.append(buffer, got);
      feeder.join();
      close(master);
      int raw = 0;
      waitpid(pid, &raw, 0);
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    } else {
      pid_t pid = Start(args);
      FeedFifo(OpenFifoWriter("slow.xml"), std::chrono::milliseconds(1600));
      ToolRun run = Finish(pid);
      status = run.status;
      seen = run.out + run.err;
    }
    EXPECT_EQ(status, 0) << seen;
    EXPECT_EQ(ReadFile(Path("slow.q7")), Expected("q7"));
    // The first draw must show 0 of 1 files and 0 B read.
    bool drawn = seen.find("\rtalvexconv: 0/1 files, 0 B read") != std::string::npos;
    EXPECT_EQ(drawn, c.progress) << seen;
    if (c.progress) {
      // Erased at the end: the last thing on the terminal is a blank line start.
      EXPECT_EQ(seen.back(), '\r') << seen;
    } else {
      EXPECT_EQ(seen, "");
    }
  }
}

}  // namespace
