// Conversions on several threads at once: each thread converts different
// files (good ones, failing ones, large and hostile ones) in both formats,
// and every result, message and output must be what the same conversion
// gives when run alone. The sanitizer script runs this under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/jobtext.h"
#include "support/testfiles.h"
#include "talvex2q7conv.h"

namespace {

using ConvertFunction = int (*)(const char*, const char*, int, char*, int);

struct Outcome {
  int result = -1;
  std::string message;
  std::string output;
  bool operator==(const Outcome& other) const {
    return result == other.result && message == other.message && output == other.output;
  }
};

Outcome Convert(ConvertFunction convert, const std::string& input, const std::string& output) {
  Outcome outcome;
  char error[1024] = {};
  outcome.result = convert(input.c_str(), output.c_str(), 0, error, sizeof error);
  outcome.message = error;
  outcome.output = ReadFile(output);
  return outcome;
}

TEST(ConcurrencyTest, ThreadsConvertingDifferentFilesMatchOneAfterAnother) {
  ScratchDir dir;
  std::string example = ReadFile(SourcePath("examples/job.xml"));
  std::vector<std::string> inputs;
  auto add = [&](const std::string& name, const std::string& job) {
    inputs.push_back(dir / name);
    WriteFile(inputs.back(), job);
  };
  add("example.xml", example);
  add("generated.xml", GenerateJob(20, 50));
  add("same-names.xml", GenerateJob(5, 40, true));
  add("huge-numbers.xml", ReplaceElementText(ReplaceElementText(example, "EDMDistance", "1e308"),
                                             "HorizontalCircle", "nan"));
  add("truncated.xml", example.substr(0, example.size() / 2));
  std::string other_root = example;
  for (size_t at; (at = other_root.find("JOBFile")) != std::string::npos;) {
    other_root.replace(at, 7, "JobFile");
  }
  add("other-root.xml", other_root);
  inputs.push_back(dir / "missing.xml");

  const ConvertFunction formats[] = {Talvex2Q7ConvertFile, Talvex2VornConvertFile};
  struct Job {
    size_t input;
    int format;
  };
  std::vector<Job> jobs;
  for (size_t i = 0; i < inputs.size(); ++i) {
    for (int f = 0; f < 2; ++f) jobs.push_back({i, f});
  }

  testing::internal::CaptureStdout();  // the failing runs' console lines
  std::vector<Outcome> expected;
  for (const Job& job : jobs) {
    expected.push_back(Convert(formats[job.format], inputs[job.input], dir / "alone.out"));
  }

  const int kThreads = 4;
  const int kRounds = 3;
  std::vector<std::vector<Outcome>> got(kThreads, std::vector<Outcome>(jobs.size()));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::string output = dir / ("thread" + std::to_string(t) + ".out");
      for (int round = 0; round < kRounds; ++round) {
        // Each thread walks the jobs from another starting point, so that
        // different files are being converted at the same moment.
        for (size_t k = 0; k < jobs.size(); ++k) {
          size_t j = (k + static_cast<size_t>(t) * 3 + static_cast<size_t>(round)) % jobs.size();
          Outcome outcome = Convert(formats[jobs[j].format], inputs[jobs[j].input], output);
          // A mismatch, once seen, is kept for the report.
          if (round == 0 || got[t][j] == expected[j]) got[t][j] = outcome;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  testing::internal::GetCapturedStdout();

  int successes = 0;
  for (size_t j = 0; j < jobs.size(); ++j) {
    if (expected[j].result == 0) ++successes;
    for (int t = 0; t < kThreads; ++t) {
      EXPECT_TRUE(got[t][j] == expected[j])
          << inputs[jobs[j].input] << (jobs[j].format == 0 ? " (Q7)" : " (Vorn)") << ", thread "
          << t << ": result " << got[t][j].result << " " << got[t][j].message;
    }
  }
  EXPECT_GE(successes, 6);  // good files and failing ones both took part
  EXPECT_LE(successes, static_cast<int>(jobs.size()) - 6);
}

}  // namespace
