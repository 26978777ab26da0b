// talvexconv: converts Talvex field data files into Q7 or Vorn files, one
// or a folder full at a time, on every core. The library does each
// conversion; this program plans the outputs, refuses what would lose data,
// runs the files in parallel and reports in input order.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/arguments.h"
#include "tools/conversion.h"
#include "tools/escape.h"
#include "tools/filelist.h"
#include "tools/helptext.h"
#include "tools/outputplan.h"
#include "tools/progress.h"
#include "tools/standardstreams.h"
#include "tools/toolplatform.h"
#include "tools/workerpool.h"

namespace {

// The exit statuses the help text lists: 1 when any file failed, 2 when the command line is
// refused.
constexpr int kFailed = 1;
constexpr int kRefused = 2;
constexpr int kBrokenPipe = 128 + 13;  // as if killed by SIGPIPE

// Every diagnostic passes through here, so file names and library messages reach standard error
// escaped.
void Say(const std::string& line) {
  std::string text = "talvexconv: " + EscapeForTerminal(line) + "\n";
  fputs(text.c_str(), stderr);
}

void SayAbout(const std::string& name, const std::string& message) {
  Say(name + ": " + message);
}

// Used for every refusal, including problems with --files-from and with the output plan; the usage
// hint follows the message.
int Refuse(const std::string& problem) {
  Say(problem);
  fputs(kUsageLine, stderr);
  fputs("Try 'talvexconv --help' for more information.\n", stderr);
  return kRefused;
}

// Ends a run whose only output is text on standard output.
int FinishStandardOutput(int status) {
  // errno is read right after the failed flush; EPIPE gives the signal-like status without a
  // message, since the reader has gone.
  if (fflush(stdout) != 0 || ferror(stdout)) {
    if (errno == EPIPE) return kBrokenPipe;
    Say("standard output: " + ErrorText(errno));
    return kFailed;
  }
  return status;
}

// The temporary files standing in for standard input and output.
struct Temporaries {
  std::string input, output;
  // Runs when the owning Run is destroyed, so the copies standing in for standard input and output
  // are removed on every return from Execute.
  ~Temporaries() {
    if (!input.empty()) RemoveTemporary(input);
    if (!output.empty()) RemoveTemporary(output);
  }
};

class Run {
 public:
  // Keeps references to arguments and jobs, so both must outlive the Run; the progress line is
  // shown only on a terminal and not with -q.
  Run(const Arguments& arguments, const std::vector<Job>& jobs)
      : arguments_(arguments),
        jobs_(jobs),
        paths_(jobs.size()),
        results_(jobs.size()),
        progress_(stderr, !arguments.quiet && IsTerminal(stderr)) {}

  int Execute();

 private:
  std::string PrepareStandardStreams();
  void Finished(size_t i);
  void Tick();
  void Print(FILE* stream, const std::string& text);

  const Arguments& arguments_;
  const std::vector<Job>& jobs_;
  std::vector<ConversionPaths> paths_;
  std::vector<ConversionResult> results_;
  Temporaries temporaries_;
  ProgressLine progress_;
  ProgressCounts counts_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  // Set once the reader of standard output is gone; afterwards nothing more is written there and
  // stop asks for no new file.
  bool broken_pipe_ = false;
  bool interrupt_noted_ = false;
};

// Gives '-' its temporary file; returns "" or what went wrong.
std::string Run::PrepareStandardStreams() {
  // Each job's paths start as the user's names, and only '-' is swapped for a temporary; standard
  // input is copied in full before any conversion, as ConvertOne is given file paths.
  for (size_t i = 0; i < jobs_.size(); ++i) {
    ConversionPaths& paths = paths_[i];
    paths.input = paths.input_name = jobs_[i].input;
    paths.output = paths.output_name = jobs_[i].output;
    if (paths.input == "-") {
      std::string reason = CreateTemporary(&temporaries_.input);
      if (!reason.empty()) return "cannot create a temporary file: " + reason;
      bool reading;
      // reading tells whether standard input or the temporary file failed, which picks the
      // message.
      int error = CopyStreamToFile(stdin, temporaries_.input, &reading);
      if (error != 0) {
        return (reading ? "standard input: " : "cannot write a temporary file: ") +
               ErrorText(error);
      }
      paths.input = temporaries_.input;
      paths.input_name = "standard input";
    }
    if (paths.output == "-") {
      std::string reason = CreateTemporary(&temporaries_.output);
      if (!reason.empty()) return "cannot create a temporary file: " + reason;
      paths.output = temporaries_.output;
      paths.output_name = "standard output";
    }
  }
  return "";
}

void Run::Print(FILE* stream, const std::string& text) {
  if (broken_pipe_) return;
  // Only a failure on stdout counts as a failed file; a stderr failure other than EPIPE is
  // ignored, since there is nowhere left to report it.
  if (fputs(text.c_str(), stream) < 0 || fflush(stream) != 0) {
    if (errno == EPIPE) {
      broken_pipe_ = true;
    } else if (stream == stdout) {
      Say("standard output: " + ErrorText(errno));
      ++counts_.failed;
    }
  }
}

void Run::Finished(size_t i) {
  // Cleared first so the messages below start on a clean line; Tick redraws it at the end.
  progress_.Clear();
  const ConversionResult& result = results_[i];
  const ConversionPaths& paths = paths_[i];
  ++counts_.done;
  counts_.bytes += result.bytes;
  switch (result.status) {
    case ConversionResult::kConverted:
      // The converted temporary is copied to standard output as each file finishes; after a broken
      // pipe the copy is skipped, and EPIPE while writing stops further output without a message.
      if (jobs_[i].output == "-" && !broken_pipe_) {
        bool reading;
        int error = CopyFileToStream(paths.output, stdout, &reading);
        if (error == EPIPE && !reading) {
          broken_pipe_ = true;
        } else if (error != 0) {
          SayAbout(paths.input_name, (reading ? "cannot read the converted file: "
                                              : "cannot write to standard output: ") +
                                         ErrorText(error));
          ++counts_.failed;
          break;
        }
      }
      if (arguments_.verbose) {
        // Standard output carries the converted file itself with -o -.
        FILE* stream = jobs_[i].output == "-" ? stderr : stdout;
        Print(stream, EscapeForTerminal(paths.input_name) + " -> " +
                          EscapeForTerminal(paths.output_name) + "\n");
      }
      break;
    case ConversionResult::kFailed:
      ++counts_.failed;
      SayAbout(paths.input_name, result.message);
      break;
    case ConversionResult::kSkipped:
      if (!arguments_.quiet) SayAbout(paths.input_name, result.message);
      break;
  }
  Tick();
}

void Run::Tick() {
  counts_.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  if (InterruptSignal() != 0 && !interrupt_noted_ && counts_.done < counts_.total) {
    interrupt_noted_ = true;
    progress_.Clear();
    Say("interrupted: no further file is started; waiting for those under way "
        "(interrupt again to stop at once)");
  }
  progress_.Update(counts_);
}

int Run::Execute() {
  counts_.total = jobs_.size();
  std::string problem = PrepareStandardStreams();
  if (!problem.empty()) {
    Say(problem);
    return kFailed;
  }
  // An interrupt during the copy of standard input ends the run before any conversion, with 128
  // plus the signal number.
  if (InterruptSignal() != 0) return 128 + InterruptSignal();

  // -j unset (0) means one thread per core.
  unsigned threads = arguments_.jobs > 0 ? static_cast<unsigned>(arguments_.jobs) : CoreCount();
  PoolTasks tasks;
  // run writes only its own slot of results_; finished, tick and stop read and change counts_,
  // progress_ and broken_pipe_ without a lock.
  tasks.run = [this](size_t i) {
    results_[i] = ConvertOne(arguments_.format, paths_[i], arguments_.no_clobber);
  };
  tasks.finished = [this](size_t i) { Finished(i); };
  tasks.tick = [this] { Tick(); };
  // Asked before starting another file, so an interrupt or a broken pipe lets the files under way
  // finish but starts no new one.
  tasks.stop = [this] { return broken_pipe_ || InterruptSignal() != 0; };
  RunInOrder(jobs_.size(), threads, tasks);
  progress_.Clear();

  // An interrupt outranks a broken pipe and failures in the exit status; with 10 files and 7 done
  // it prints "3 of 10 files not converted".
  if (InterruptSignal() != 0) {
    size_t left = counts_.total - counts_.done;
    if (left > 0) {
      Say("interrupted: " + std::to_string(left) + " of " + std::to_string(counts_.total) +
          " files not converted");
    }
    return 128 + InterruptSignal();
  }
  if (broken_pipe_) return kBrokenPipe;
  // stdout is flushed last so that a late write error still turns the status into 1.
  return FinishStandardOutput(counts_.failed > 0 ? kFailed : 0);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  std::string problem = ParseArguments(argc, argv, &arguments);
  if (!problem.empty()) return Refuse(problem);
  if (arguments.help) {
    fputs(kHelpText, stdout);
    return FinishStandardOutput(0);
  }
  if (arguments.version) {
    fputs(VersionText(LoadedLibraryVersion()).c_str(), stdout);
    return FinishStandardOutput(0);
  }

  SetBinaryStandardStreams();
  std::vector<std::string> inputs = arguments.inputs;
  bool list_on_standard_input = false;
  // Lists are read in the order given and their paths are appended after the inputs named on the
  // command line.
  for (const std::string& list : arguments.files_from) {
    if (list == "-") {
      // Read once; a second '-' has nothing left to give.
      if (list_on_standard_input) continue;
      list_on_standard_input = true;
    }
    std::string reason = ReadFileList(list, &inputs);
    if (!reason.empty()) {
      return Refuse("--files-from " + (list == "-" ? "standard input" : list) + ": " + reason);
    }
  }

  // Standard input was consumed by the list, so it cannot also be a file to convert.
  if (list_on_standard_input) {
    for (const std::string& input : inputs) {
      if (input == "-") return Refuse("standard input cannot be both a list and an input");
    }
  }

  std::vector<Job> jobs;
  std::vector<std::string> refusals =
      PlanOutputs(arguments, inputs, StatPath, StatStandardInput(), &jobs);
  if (!refusals.empty()) {
    // Every refusal is printed, but only the last one is followed by the usage hint.
    for (size_t i = 0; i + 1 < refusals.size(); ++i) Say(refusals[i]);
    return Refuse(refusals.back());
  }
  // Created only after planning succeeded, so a refused command line leaves the disk as it was.
  if (arguments.has_output_dir) {
    std::string reason = MakeDirectories(arguments.output_dir);
    if (!reason.empty()) {
      Say("cannot create the folder " + arguments.output_dir + ": " + reason);
      return kFailed;
    }
  }

  // Failures are reported here, once; the library's own console line would
  // repeat them on standard output.
  TurnLibraryConsoleOff();
  InstallInterruptHandlers();
  Run run(arguments, jobs);
  return run.Execute();
}
