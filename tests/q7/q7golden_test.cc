// Whole Q7 conversions through the exported function and the command line,
// compared byte for byte with files checked line by line by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/testfiles.h"

namespace {

struct Golden {
  const char* input;
  const char* expected;
};

const Golden kGoldens[] = {
    // Three setups in gon: keyed-in control, azimuth and back bearing,
    // face pair, offsets, stakeout, reductions, a setup pending at the end.
    {"examples/job.xml", "tests/q7/golden/job.q7"},
    // A resection setup in feet, DMS, Fahrenheit and mmHg, with the date
    // given after the first points.
    {"tests/q7/golden/resection_feet_dms.xml", "tests/q7/golden/resection_feet_dms.q7"},
    // Both faces of a traverse leg in mils and inHg; the second setup is
    // completed by the end of the field book.
    {"tests/q7/golden/two_faces_mils.xml", "tests/q7/golden/two_faces_mils.q7"},
};

TEST(Q7GoldenTest, ConvertsByteForByte) {
  ScratchDir dir;
  for (const Golden& golden : kGoldens) {
    std::string expected = ReadFile(SourcePath(golden.expected));
    ASSERT_FALSE(expected.empty()) << golden.expected;
    std::string output = dir / "out.q7";
    ConversionResult run = ConvertQ7(SourcePath(golden.input), output);
    EXPECT_EQ(run.result, 0) << golden.input << ": " << run.error;
    EXPECT_EQ(run.console, "") << golden.input;
    EXPECT_EQ(ReadFile(output), expected) << golden.input;
  }
}

TEST(Q7GoldenTest, CommandLine) {
  ScratchDir dir;
  std::string output = dir / "job.q7";
  std::string command = std::string(TALVEX_CLI) + " q7 '" + SourcePath("examples/job.xml") +
                        "' -o '" + output + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(output), ReadFile(SourcePath("tests/q7/golden/job.q7")));
}

TEST(Q7GoldenTest, RejectedJobLeavesNoFile) {
  ScratchDir dir;
  std::string job = ReadFile(SourcePath("examples/job.xml"));
  size_t at = job.find("<Name>101</Name>");
  ASSERT_NE(at, std::string::npos);
  job.erase(at, 16);
  WriteFile(dir / "job.xml", job);
  std::string output = dir / "out.q7";
  WriteFile(output, "an earlier file");
  ConversionResult run = ConvertQ7(dir / "job.xml", output);
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.error, "PointRecord includes no Name node! Invalid Talvex file.");
  EXPECT_EQ(run.console, "\nPluvex: PointRecord includes no Name node! Invalid Talvex file.\n\n");
  EXPECT_FALSE(FileExists(output));
}

}  // namespace
