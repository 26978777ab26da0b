// Whole conversions of both formats through the exported functions and the
// command line, compared byte for byte with files checked line by line by
// hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/streamcheck.h"
#include "support/testfiles.h"

namespace {

struct Golden {
  const char* format;  // "q7" or "vorn"
  const char* input;
  const char* expected;
};

const Golden kGoldens[] = {
    // Three setups in gon: keyed-in control, azimuth and back bearing,
    // face pair, offsets, stakeout, reductions, a setup pending at the end.
    {"q7", "examples/job.xml", "tests/q7/golden/job.q7"},
    {"vorn", "examples/job.xml", "tests/vorn/golden/job.vorn"},
    // A resection setup in feet, DMS, Fahrenheit and mmHg, with the date
    // given after the first points.
    {"q7", "tests/q7/golden/resection_feet_dms.xml", "tests/q7/golden/resection_feet_dms.q7"},
    // Both faces of a traverse leg in mils and inHg; the second setup is
    // completed by the end of the field book.
    {"q7", "tests/q7/golden/two_faces_mils.xml", "tests/q7/golden/two_faces_mils.q7"},
    // US survey feet, DMS, Fahrenheit and inches of mercury.
    {"vorn", "tests/vorn/golden/imperial.xml", "tests/vorn/golden/imperial.vorn"},
};

ConversionResult Convert(const std::string& format, const std::string& input,
                         const std::string& output) {
  return format == "q7" ? ConvertQ7(input, output) : ConvertVorn(input, output);
}

TEST(GoldenTest, ConvertsByteForByte) {
  ScratchDir dir;
  for (const Golden& golden : kGoldens) {
    std::string expected = ReadFile(SourcePath(golden.expected));
    ASSERT_FALSE(expected.empty()) << golden.expected;
    std::string output = dir / (std::string("out.") + golden.format);
    ConversionResult run = Convert(golden.format, SourcePath(golden.input), output);
    EXPECT_EQ(run.result, 0) << golden.input << ": " << run.error;
    EXPECT_EQ(run.console, "") << golden.input;
    EXPECT_EQ(ReadFile(output), expected) << golden.format << " " << golden.input;
    if (std::string(golden.format) == "q7") {
      // Also when written on the second thread while the end of the file
      // is parsed, as large jobs are.
      bool early = false;
      EXPECT_TRUE(EarlyOutputOutcome(SourcePath(golden.input), output, 0, &early) ==
                  "output:" + expected)
          << golden.input;
    }
  }
}

TEST(GoldenTest, CommandLine) {
  ScratchDir dir;
  for (const char* format : {"q7", "vorn"}) {
    std::string output = dir / (std::string("job.") + format);
    std::string command = std::string(TALVEX_CLI) + " " + format + " '" +
                          SourcePath("examples/job.xml") + "' -o '" + output + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << format;
    EXPECT_EQ(ReadFile(output),
              ReadFile(SourcePath(std::string("tests/") + format + "/golden/job." + format)));
  }
}

// A job the converters reject replaces no earlier file and leaves none.
TEST(GoldenTest, RejectedJobLeavesNoFile) {
  ScratchDir dir;
  std::string job = ReadFile(SourcePath("examples/job.xml"));
  size_t at = job.find("<Name>101</Name>");
  ASSERT_NE(at, std::string::npos);
  job.erase(at, 16);
  WriteFile(dir / "job.xml", job);
  for (const char* format : {"q7", "vorn"}) {
    std::string output = dir / (std::string("out.") + format);
    WriteFile(output, "an earlier file");
    ConversionResult run = Convert(format, dir / "job.xml", output);
    EXPECT_EQ(run.result, 1) << format;
    EXPECT_EQ(run.error, "PointRecord includes no Name node! Invalid Talvex file.") << format;
    EXPECT_EQ(run.console, "\nPluvex: PointRecord includes no Name node! Invalid Talvex file.\n\n")
        << format;
    EXPECT_FALSE(FileExists(output)) << format;
  }
}

}  // namespace
