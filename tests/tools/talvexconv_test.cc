// The command-line tool, run as a process: outputs, exit statuses, messages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/testfiles.h"

namespace {

struct CliRun {
  int status = -1;
  std::string output;  // standard output and standard error together
};

CliRun Cli(const std::string& arguments) {
  CliRun run;
  std::string command = std::string(TALVEX_CLI) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class TalvexconvTest : public testing::Test {
 protected:
  void SetUp() override { WriteFile(dir_ / "job.xml", ReadFile(SourcePath("examples/job.xml"))); }
  ScratchDir dir_;
};

TEST_F(TalvexconvTest, DefaultOutputLiesBesideTheInput) {
  CliRun q7 = Cli("q7 " + (dir_ / "job.xml"));
  EXPECT_EQ(q7.status, 0) << q7.output;
  CliRun vorn = Cli("vorn " + (dir_ / "job.xml"));
  EXPECT_EQ(vorn.status, 0) << vorn.output;
  EXPECT_EQ(ReadFile(dir_ / "job.q7").substr(0, 17), "For Q7|Adr     1|");
  EXPECT_EQ(ReadFile(dir_ / "job.vorn").substr(0, 16), "50=RIVERSIDE-12\r");
  // The same bytes as the library writes.
  ConversionResult direct = ConvertQ7(dir_ / "job.xml", dir_ / "direct.q7");
  EXPECT_EQ(direct.result, 0);
  EXPECT_EQ(ReadFile(dir_ / "job.q7"), ReadFile(dir_ / "direct.q7"));
}

TEST_F(TalvexconvTest, ExplicitOutputAndFolder) {
  EXPECT_EQ(Cli("q7 " + (dir_ / "job.xml") + " " + (dir_ / "named.txt")).status, 0);
  EXPECT_TRUE(FileExists(dir_ / "named.txt"));

  WriteFile(dir_ / "second.job.xml", ReadFile(dir_ / "job.xml"));
  ASSERT_EQ(mkdir((dir_ / "out").c_str(), 0755), 0);
  CliRun run =
      Cli("vorn -o " + (dir_ / "out") + " " + (dir_ / "job.xml") + " " + (dir_ / "second.job.xml"));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(ReadDirectory(dir_ / "out"), (std::vector<std::string>{"job.vorn", "second.job.vorn"}));
}

TEST_F(TalvexconvTest, AnyFailureGivesOneAndTheOthersStillRun) {
  WriteFile(dir_ / "bad.xml", "not xml");
  ASSERT_EQ(mkdir((dir_ / "out").c_str(), 0755), 0);
  CliRun run = Cli("q7 -o " + (dir_ / "out") + " " + (dir_ / "bad.xml") + " " + (dir_ / "job.xml"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("XML parsing error: " + (dir_ / "bad.xml") + " is not an XML file"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(ReadDirectory(dir_ / "out"), std::vector<std::string>{"job.q7"});
}

TEST_F(TalvexconvTest, UsageErrorsGiveTwo) {
  for (const char* arguments :
       {"",
        "xml "
        "in.xml",
        "q7", "q7 -x in.xml", "q7 a b c", "q7 -o", "vorn -o /nonexistent a"}) {
    CliRun run = Cli(arguments);
    EXPECT_EQ(run.status, 2) << "[" << arguments << "] " << run.output;
    EXPECT_NE(run.output.find("usage: talvexconv"), std::string::npos) << arguments;
  }
  CliRun help = Cli("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("Exit status"), std::string::npos);
  CliRun version = Cli("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("talvexconv ", 0), 0u);
}

}  // namespace
