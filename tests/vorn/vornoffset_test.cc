// Distance offsets and the end of the field book.
#include <gtest/gtest.h>

#include <string>

#include "vorn/vornconverter.h"
#include "vorn/vorntesting.h"

namespace {

using vorntest::ConvertRecords;
using vorntest::Lines;

std::string Offset(const std::string& body) {
  return "<DistanceOffsetRecord>" + body + "</DistanceOffsetRecord>";
}

// A circle reading with all three values, used wherever an offset needs an observation.
const char kCircle[] =
    "<Circle><HorizontalCircle>120.041</HorizontalCircle><VerticalCircle>91.1204"
    "</VerticalCircle><EDMDistance>35.448</EDMDistance></Circle>";

// The cases show the order of checks: PointName first, then the three circle readings, then
// Direction and then Distance, while Face is never required. Each error is the only expected line.
TEST(VornOffsetTest, MissingElements) {
  struct Case {
    std::string body;
    const char* message;
  } cases[] = {
      {"<Circle/>", "DistanceOffsetRecord includes no PointName! Invalid Talvex file."},
      {"<PointName>P</PointName><Circle><VerticalCircle/><EDMDistance/></Circle>",
       "CircleRecord includes no HorizontalCircle node! Invalid Talvex file."},
      {"<PointName>P</PointName><Circle><HorizontalCircle/><EDMDistance/></Circle>",
       "CircleRecord includes no VerticalCircle node! Invalid Talvex file."},
      {"<PointName>P</PointName><Circle><HorizontalCircle/><VerticalCircle/></Circle>",
       "CircleRecord includes no EDMDistance node! Invalid Talvex file."},
      {std::string("<PointName>P</PointName><Distance/>") + kCircle,
       "DistanceOffsetRecord includes no Direction! Invalid Talvex file."},
      {std::string("<PointName>P</PointName><Direction/>") + kCircle,
       "DistanceOffsetRecord includes no Distance! Invalid Talvex file."},
      // Even with an empty circle reading, the elements must be there.
      {"<PointName>P</PointName><Direction/><Circle><HorizontalCircle/><VerticalCircle/>"
       "<EDMDistance/></Circle>",
       "DistanceOffsetRecord includes no Distance! Invalid Talvex file."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertRecords(Offset(c.body)), Lines{std::string("error: ") + c.message}) << c.body;
  }
}

// With a full circle reading, the first line gives the observation and the second gives the
// direction and offset, but only when Distance has text. An empty circle value, VerticalCircle in
// one case, drops both lines.
TEST(VornOffsetTest, Lines) {
  const std::string named = "<PointName>103</PointName><Direction>Left</Direction>";
  struct Case {
    std::string records;
    std::string settings;
    Lines lines;
  } cases[] = {
      {Offset(named + "<Distance>0.350</Distance>" + kCircle),
       "",
       {"0=Dist Offset: Pt: 103, Hz: 120.04100, Vt: 91.12040, SD: 35.448",
        "0=Dist Offset: Pt: 103, Dir: Left, Dist: 0.350"}},
      {Offset(named + "<Distance/>" + kCircle),
       "",
       {"0=Dist Offset: Pt: 103, Hz: 120.04100, Vt: 91.12040, SD: 35.448"}},
      // No circle: Direction and Distance are not needed.
      {Offset("<PointName>103</PointName>"), "", {}},
      {Offset(named + "<Distance>1</Distance><Circle><HorizontalCircle>1</HorizontalCircle>"
                      "<VerticalCircle/><EDMDistance>1</EDMDistance></Circle>"),
       "",
       {}},
      // Display units, and the current scale factor on the slope distance.
      {"<StationRecord ID=\"1\"><StationName>S</StationName><ScaleFactor>0.5</ScaleFactor>"
       "</StationRecord><PointRecord ID=\"2\"><Name>P</Name><Code/><SurveyMethod/>"
       "<Classification/><Method/><StationID>1</StationID><Circle><HorizontalCircle/>"
       "<VerticalCircle/><EDMDistance/><Face/></Circle></PointRecord>" +
           Offset(named + "<Distance>0.350</Distance>" + kCircle),
       "<DistanceUnits>USSurveyFeet</DistanceUnits><AngleUnits>DMSDegrees</AngleUnits>",
       {"2=S", "0=Sf:0.500000", "5=P",
        "0=Dist Offset: Pt: 103, Hz: 120.02276, Vt: 91.07134, SD: 58.149",
        "0=Dist Offset: Pt: 103, Dir: Left, Dist: 1.148"}},
  };
  // In the last case, with factor 0.5 and DMS degrees, 120.041 is 120 degrees 2 minutes 27.6
  // seconds, shown as 120.02276, and 91.1204 is shown as 91.07134. The slope distance 35.448 times
  // 0.5 is 17.724 m, or 58.149 US survey feet, while the unscaled 0.350 m offset gives 1.148 feet.
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertRecords(c.records, c.settings), c.lines) << c.records;
  }
}

TEST(VornOffsetTest, LongNamesAreCutToTheLine) {
  // A 150-byte name fills both lines: 19 bytes of prefix plus 83 name bytes make the label plus
  // 100 bytes of text. The rest of each line is cut, so the two lines are equal.
  const std::string name(150, 'N');
  Lines lines = ConvertRecords(Offset("<PointName>" + name +
                                      "</PointName><Direction>L</Direction><Distance>1</Distance>" +
                                      kCircle));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "0=Dist Offset: Pt: " + name.substr(0, 83));
  EXPECT_EQ(lines[1], lines[0]);
}

TEST(VornOffsetTest, EndOfFieldBookWritesAnOwedScaleFactor) {
  // Only the last station's factor is owed; one already written is not repeated.
  EXPECT_EQ(ConvertRecords("<StationRecord ID=\"1\"><StationName>A</StationName><ScaleFactor>"
                           "0.9996</ScaleFactor></StationRecord><StationRecord ID=\"2\">"
                           "<StationName>B</StationName><ScaleFactor>1.0002</ScaleFactor>"
                           "</StationRecord>"),
            (Lines{"2=A", "2=B", "0=Sf:1.000200"}));
  // A station with no ScaleFactor writes a factor of zero just before P's lines, so nothing more
  // is owed at the end.
  EXPECT_EQ(ConvertRecords("<StationRecord ID=\"1\"><StationName>A</StationName></StationRecord>"
                           "<PointRecord ID=\"2\"><Name>P</Name><Code/><SurveyMethod/>"
                           "<Classification/><Method/><StationID>1</StationID><Circle>"
                           "<HorizontalCircle/><VerticalCircle/><EDMDistance/><Face/></Circle>"
                           "</PointRecord>"),
            (Lines{"2=A", "0=Sf:0.000000", "5=P"}));
  // An empty record list converts to no lines at all.
  EXPECT_EQ(ConvertRecords(""), Lines{});
}

}  // namespace
