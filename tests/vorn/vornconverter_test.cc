/*
 * Checks the Vorn conversion of Talvex XML jobs: errors in the document frame, which FieldBook
 * records are visited, a JOBFile nested in the FieldBook, a whole run line by line, the same run
 * byte for byte against a golden file, and that a failed export leaves no file. The vorntest
 * helpers return Lines of "key=value" texts, and a thrown error comes back as a single "error: "
 * line. The exported ConvertVorn returns a result code and an error text instead.
 */
#include "vorn/vornconverter.h"

#include <gtest/gtest.h>

#include <string>

#include "support/testfiles.h"
#include "vorn/vorntesting.h"

namespace {

using vorntest::Convert;
using vorntest::ConvertRecords;
using vorntest::Job;
using vorntest::Lines;

// The required nodes are checked in the order JOBFile, FieldBook, Environment, DisplaySettings,
// and only the first one missing is reported. The second case has an Environment but no FieldBook,
// so the FieldBook error wins.
TEST(VornConverterTest, DocumentFrameErrors) {
  struct Case {
    const char* xml;
    const char* message;
  } cases[] = {
      {"<?xml?><Job/>", "XML file does not contain a JOBFile node! Not a valid Talvex file."},
      {"<?xml?><JOBFile jobName=\"A\"><Environment><DisplaySettings/></Environment></JOBFile>",
       "XML file does not contain a FieldBook node! Not a valid Talvex file."},
      {"<?xml?><JOBFile><FieldBook/></JOBFile>",
       "XML file does not contain an Environment node! Not a valid Talvex file."},
      {"<?xml?><JOBFile><Environment><Display/></Environment><FieldBook/></JOBFile>",
       "XML file does not contain an DisplaySettings node! Not a valid Talvex file."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(c.xml), Lines{std::string("error: ") + c.message}) << c.xml;
  }

  // A null document fails just like a document without a JOBFile. The failure is thrown as a Str,
  // not as a std::exception.
  CVornLineList list;
  CVornConverter converter;
  try {
    converter.Convert(nullptr, list);
    FAIL() << "no error";
  } catch (const Str& message) {
    EXPECT_STREQ(message.GetChars(),
                 "XML file does not contain a JOBFile node! Not a valid Talvex file.");
  }
}

TEST(VornConverterTest, WalksOnlyTheFieldBooksOwnRecords) {
  // Unknown records are skipped; records nested in them are not visited.
  EXPECT_EQ(ConvertRecords("<Note><TimeStampRecord><LocalTime>x</LocalTime></TimeStampRecord>"
                           "</Note><timestamprecord><LocalTime>y</LocalTime></timestamprecord>"
                           "<TimeStampRecord><LocalTime>2002-05-14T10:31:05</LocalTime>"
                           "</TimeStampRecord>"),
            (Lines{"51=2002-05-14", "52=10:31:05"}));
  EXPECT_EQ(Convert(Job("")), (Lines{"50=J", "23=1113"}));
}

// Here the 23 line becomes 1121 instead of the 1113 seen with empty display settings. The nested
// JOBFile also writes its own 50 line, carrying its jobName K.
TEST(VornConverterTest, JobFileInsideTheFieldBookIsHandledAgain) {
  // Its units change only where its texts name a unit.
  EXPECT_EQ(ConvertRecords("<JOBFile jobName=\"K\"><Environment><DisplaySettings>"
                           "<DistanceUnits>Metres</DistanceUnits><AngleUnits>Gons</AngleUnits>"
                           "</DisplaySettings></Environment></JOBFile>",
                           "<DistanceUnits>USSurveyFeet</DistanceUnits>"
                           "<AngleUnits>Mils</AngleUnits>"),
            (Lines{"50=K", "23=1121"}));
}

// The run worked through line by line: header, atmosphere, a station with a
// backsight and its back bearing, then a foresight that brings the station's
// scale-factor line.
const char kWholeRun[] =
    "<?xml version=\"1.0\"?>\n"
    "<JOBFile jobName=\"JOB1\">\n"
    " <Environment><DisplaySettings/></Environment>\n"
    " <FieldBook>\n"
    "  <TimeStampRecord ID=\"10\"><LocalTime>2002-05-14T10:31:05</LocalTime></TimeStampRecord>\n"
    "  <InstrumentRecord ID=\"11\"><Type>T1</Type><Serial>12345</Serial></InstrumentRecord>\n"
    "  <AtmosphereRecord ID=\"1\"><Temperature>20</Temperature><Pressure>1000</Pressure>\n"
    "   <PPM>5</PPM><Refraction>0.13</Refraction></AtmosphereRecord>\n"
    "  <StationRecord ID=\"2\"><StationName>S1</StationName>\n"
    "   <TheodoliteHeight>1.5</TheodoliteHeight><ScaleFactor>1.0</ScaleFactor>\n"
    "   <NumberOfBacksightMeasurements>1</NumberOfBacksightMeasurements>\n"
    "   <AtmosphereID>1</AtmosphereID></StationRecord>\n"
    "  <Target1Record ID=\"3\"><PrismConstant>-0.0344</PrismConstant></Target1Record>\n"
    "  <PointRecord ID=\"4\"><Deleted>false</Deleted><Name>BS1</Name><Code/>\n"
    "   <SurveyMethod>Direct</SurveyMethod><Method>Direct</Method>\n"
    "   <Classification>BackSight</Classification><StationID>2</StationID>\n"
    "   <TargetID>3</TargetID><TargetHeight>1.6</TargetHeight>\n"
    "   <Circle><HorizontalCircle>0</HorizontalCircle><VerticalCircle>90</VerticalCircle>\n"
    "    <EDMDistance>100</EDMDistance><Face>Face1</Face></Circle></PointRecord>\n"
    "  <BackBearingRecord ID=\"5\"><BackSight>BS1</BackSight><Station>S1</Station>\n"
    "   <Face1HorizontalCircle>0</Face1HorizontalCircle></BackBearingRecord>\n"
    "  <PointRecord ID=\"6\"><Deleted>false</Deleted><Name>P1</Name><Code>TREE</Code>\n"
    "   <SurveyMethod>Direct</SurveyMethod><Method>Direct</Method>\n"
    "   <Classification>Normal</Classification><StationID>2</StationID>\n"
    "   <TargetID>3</TargetID><TargetHeight>1.6</TargetHeight>\n"
    "   <Circle><HorizontalCircle>45.5</HorizontalCircle><VerticalCircle>88</VerticalCircle>\n"
    "    <EDMDistance>50.1234</EDMDistance><Face>Face1</Face></Circle></PointRecord>\n"
    " </FieldBook>\n"
    "</JOBFile>\n";

// Distances and heights get three decimals (50.1234 becomes 50.123, 1.5 becomes 1.500), angles
// five (45.5 becomes 45.50000), the prism constant three (-0.0344 becomes -0.034), and temperature
// and pressure one. PPM is printed as a whole number. An empty Code gives no 4 line for BS1. The
// station's scale-factor line comes after its back bearing, just before the first foresight.
TEST(VornConverterTest, WholeRun) {
  EXPECT_EQ(
      Convert(kWholeRun),
      (Lines{"50=JOB1",    "23=1113",        "51=2002-05-14", "52=10:31:05", "0=Instrument: T1",
             "55=12345",   "58=6372000.000", "59=0.130",      "56=20.0",     "74=1000.0",
             "30=5",       "2=S1",           "3=1.500",       "33=-0.034",   "5=BS1",
             "6=1.600",    "7=0.00000",      "8=90.00000",    "9=100.000",   "62=BS1",
             "21=0.00000", "0=Sf:1.000000",  "5=P1",          "4=TREE",      "6=1.600",
             "7=45.50000", "8=88.00000",     "9=50.123"}));
}

// The whole run above through the exported function, compared byte for byte
// with a file checked against the record rules (the other goldens are in
// tests/api/golden_test.cc).
void ExpectGolden(const std::string& input, const std::string& golden) {
  // ConvertVorn has to succeed before anything is compared.
  ScratchDir dir;
  std::string output = dir / "out.vorn";
  ConversionResult result = ConvertVorn(input, output);
  ASSERT_EQ(result.result, 0) << result.error;
  std::string expected = ReadFile(SourcePath(golden));
  // An empty golden is rejected, so an empty output can never match by accident.
  ASSERT_FALSE(expected.empty()) << golden;
  EXPECT_EQ(ReadFile(output), expected) << golden;
}

TEST(VornConverterTest, GoldenWholeRun) {
  ScratchDir dir;
  std::string input = dir / "run.xml";
  WriteFile(input, kWholeRun);
  ExpectGolden(input, "tests/vorn/golden/wholerun.vorn");
}

// A PointRecord without any Code node fails with result 1. The "old" file at the output path is
// removed rather than left in place. An empty <Code/> is accepted, as the whole run shows.
TEST(VornConverterTest, FailedConversionWritesNoFile) {
  ScratchDir dir;
  std::string input = dir / "bad.xml";
  std::string output = dir / "out.vorn";
  WriteFile(output, "old");
  WriteFile(input, Job("<PointRecord ID=\"1\"><Name>P</Name></PointRecord>"));
  ConversionResult result = ConvertVorn(input, output);
  EXPECT_EQ(result.result, 1);
  EXPECT_EQ(result.error, "PointRecord includes no Code node! Invalid Talvex file.");
  EXPECT_FALSE(FileExists(output));
}

}  // namespace
