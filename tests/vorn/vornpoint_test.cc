// Point records: grid coordinates, observations, stakeout deltas and
// azimuth-only records.
#include <gtest/gtest.h>

#include <string>

#include "vorn/vornconverter.h"
#include "vorn/vorntesting.h"

namespace {

using vorntest::ConvertRecords;
using vorntest::Lines;

// A station with ID 1 that wrote its lines "2=S1" and "3=1.500".
const char kStation[] =
    "<StationRecord ID=\"1\"><StationName>S1</StationName><TheodoliteHeight>1.5"
    "</TheodoliteHeight><ScaleFactor>0.9996</ScaleFactor></StationRecord>";

// A point record with the required elements; `extra` adds or overrides.
std::string Point(const std::string& name, const std::string& extra,
                  const std::string& classification = "Normal") {
  // Elements in extra follow Classification; ID 9 and code C show up in the expected 4=C lines.
  return "<PointRecord ID=\"9\"><Deleted>false</Deleted><Name>" + name +
         "</Name><Code>C</Code><SurveyMethod>Direct</SurveyMethod><Method>Direct</Method>"
         "<Classification>" +
         classification + "</Classification>" + extra + "</PointRecord>";
}

std::string Circle(const std::string& hz, const std::string& vz, const std::string& sd,
                   const std::string& face = "Face1") {
  // The circle always names StationID 1, the ID of kStation, so the observation belongs to the
  // current station.
  return "<StationID>1</StationID><Circle><HorizontalCircle>" + hz +
         "</HorizontalCircle><VerticalCircle>" + vz + "</VerticalCircle><EDMDistance>" + sd +
         "</EDMDistance><Face>" + face + "</Face></Circle>";
}

// The lines after the station's own two.
Lines AfterStation(const std::string& records, const std::string& settings = "") {
  Lines lines = ConvertRecords(kStation + records, settings);
  // When the conversion fails, the first line is the error, so nothing is dropped and the error
  // reaches the assertions.
  if (lines.size() >= 2 && lines[0] == "2=S1") lines.erase(lines.begin(), lines.begin() + 2);
  return lines;
}

// The cases show the order of checks: Name, Code, the ID attribute, SurveyMethod, Classification
// and Method, then Azimuth and SourcePoint for AzimuthOnly, then North, East and Elevation inside
// a Grid. StationID is checked before a Circle's own readings, and Face comes last. The error is
// the only expected line, with none of the station's lines.
TEST(VornPointTest, MissingElements) {
  const std::string all =
      "<Name>P</Name><Code/><SurveyMethod/><Classification/><Method>AzimuthOnly</Method>"
      "<Azimuth>1</Azimuth><SourcePoint>S</SourcePoint>";
  struct Case {
    std::string body;
    const char* message;
  } cases[] = {
      {"<Code/>", "PointRecord includes no Name node! Invalid Talvex file."},
      {"<Name>P</Name>", "PointRecord includes no Code node! Invalid Talvex file."},
      {"NOID<Name>P</Name><Code/>", "PointRecord includes no ID attribute! Invalid Talvex file."},
      {"<Name>P</Name><Code/><Method/>",
       "PointRecord includes no SurveyMethod node! Invalid Talvex file."},
      {"<Name>P</Name><Code/><SurveyMethod/><Method/>",
       "PointRecord includes no Classification node! Invalid Talvex file."},
      {"<Name>P</Name><Code/><SurveyMethod/><Classification/>",
       "PointRecord includes no Method node! Invalid Talvex file."},
      {"<Name>P</Name><Code/><SurveyMethod/><Classification/><Method>AzimuthOnly</Method>"
       "<SourcePoint>S</SourcePoint>",
       "PointRecord includes no Azimuth node! Invalid Talvex file."},
      {"<Name>P</Name><Code/><SurveyMethod/><Classification/><Method>AzimuthOnly</Method>"
       "<Azimuth>1</Azimuth>",
       "PointRecord includes no SourcePoint node! Invalid Talvex file."},
      {all + "<Grid><East/><Elevation/></Grid>",
       "GridRecord includes no North node! Invalid Talvex file."},
      {all + "<Grid><North/><Elevation/></Grid>",
       "GridRecord includes no East node! Invalid Talvex file."},
      {all + "<Grid><North/><East/></Grid>",
       "GridRecord includes no Elevation node! Invalid Talvex file."},
      {all + "<Circle/>",
       "PointRecord (with observations) includes no StationID node! Invalid Talvex file."},
      {all + "<StationID>1</StationID><Circle/>",
       "CircleRecord includes no HorizontalCircle node! Invalid Talvex file."},
      {all + "<StationID>1</StationID><Circle><HorizontalCircle/></Circle>",
       "CircleRecord includes no VerticalCircle node! Invalid Talvex file."},
      {all + "<StationID>1</StationID><Circle><HorizontalCircle/><VerticalCircle/></Circle>",
       "CircleRecord includes no EDMDistance node! Invalid Talvex file."},
      {all + "<StationID>1</StationID><Circle><HorizontalCircle/><VerticalCircle/>"
             "<EDMDistance/></Circle>",
       "CircleRecord includes no Face node! Invalid Talvex file."},
  };
  for (const Case& c : cases) {
    // A body starting with NOID builds the record without its ID attribute, with the prefix
    // stripped.
    std::string record = c.body.rfind("NOID", 0) == 0
                             ? "<PointRecord>" + c.body.substr(4) + "</PointRecord>"
                             : "<PointRecord ID=\"1\">" + c.body + "</PointRecord>";
    Lines lines = ConvertRecords(kStation + record);
    EXPECT_EQ(lines, Lines{std::string("error: ") + c.message}) << c.body;
  }
}

TEST(VornPointTest, DeletedRecordsWriteNothing) {
  // Anything but "false" deletes, even with required elements missing; a
  // record without Deleted is converted.
  EXPECT_EQ(ConvertRecords("<PointRecord><Deleted>true</Deleted></PointRecord>"
                           "<PointRecord><Deleted>False</Deleted></PointRecord>"
                           "<PointRecord><Deleted/></PointRecord>"),
            Lines{});
  // Empty SurveyMethod, Classification and Method are accepted, and the name, the code and each
  // grid value get their own line.
  EXPECT_EQ(ConvertRecords("<PointRecord ID=\"1\"><Name>P</Name><Code>C</Code><SurveyMethod/>"
                           "<Classification/><Method/><Grid><North>1</North><East>2</East>"
                           "<Elevation>3</Elevation></Grid></PointRecord>"),
            (Lines{"5=P", "4=C", "37=1.000", "38=2.000", "39=3.000"}));
}

TEST(VornPointTest, GridCoordinates) {
  // Written whatever the current station; empty texts leave their line out.
  EXPECT_EQ(ConvertRecords(Point("P1",
                                 "<Grid><East>3512040.2084</East><North>5430120.5125"
                                 "</North><Elevation/></Grid>")),
            (Lines{"5=P1", "4=C", "37=5430120.513", "38=3512040.208"}));
  // In US survey feet, 100 m gives 328.083 and -1 m gives -3.281, and a non-numeric Elevation
  // reads as 0.
  EXPECT_EQ(ConvertRecords(Point("P1",
                                 "<Grid><North>100</North><East>-1</East>"
                                 "<Elevation>abc</Elevation></Grid>"),
                           "<DistanceUnits>USSurveyFeet</DistanceUnits>"),
            (Lines{"5=P1", "4=C", "37=328.083", "38=-3.281", "39=0.000"}));
}

TEST(VornPointTest, ScaleFactorLineComesWithTheFirstForesight) {
  // The backsight's distance of 100 stays unscaled. The factor line is written just ahead of P1,
  // the first foresight, after which 100 times 0.9996 gives 99.960.
  EXPECT_EQ(
      AfterStation(Point("BS", Circle("0", "90", "100"), "BackSight") +
                   Point("P1", Circle("10", "90", "100")) + Point("P2", Circle("20", "90", "100"))),
      (Lines{"5=BS", "4=C", "7=0.00000", "8=90.00000", "9=100.000",  // factor not yet
             "0=Sf:0.999600", "5=P1", "4=C", "7=10.00000", "8=90.00000", "9=99.960", "5=P2", "4=C",
             "7=20.00000", "8=90.00000", "9=99.960"}));
}

TEST(VornPointTest, ObservationsOfAnotherStationAreSkipped) {
  // Only the grid block, which does not depend on the station, is written.
  EXPECT_EQ(AfterStation(Point("P1",
                               "<Grid><North>1</North><East>2</East><Elevation>3</Elevation>"
                               "</Grid><StationID>2</StationID><Circle/><GridDeltas><deltaNorth>1"
                               "</deltaNorth><deltaEast>1</deltaEast><deltaElevation>1"
                               "</deltaElevation></GridDeltas>",
                               "Stakeout")),
            (Lines{"5=P1", "4=C", "37=1.000", "38=2.000", "39=3.000", "0=Sf:0.999600"}));
  // The station's scale-factor line is still owed at the end.
}

// Face1 and Face2 choose the labels 7/8 or 17/18 as they stand. Any other text, lowercase face2
// included, chooses by the vertical reading: below 180 gives 7/8, and 180 or more gives 17/18.
TEST(VornPointTest, Faces) {
  struct Case {
    const char* face;
    const char* vertical;
    const char* hzLabel;
    const char* vzLabel;
  } cases[] = {
      {"Face1", "270", "7=", "8="},     {"Face2", "90", "17=", "18="},
      {"", "270", "17=", "18="},        {"face2", "90", "7=", "8="},
      {"Other", "179.999", "7=", "8="}, {"Other", "180", "17=", "18="},
  };
  for (const Case& c : cases) {
    Lines lines = AfterStation(Point("P", Circle("1", c.vertical, "", c.face)));
    // With an empty slope distance, the lines are the factor line, the name, the code and the two
    // angles, so the angles sit at indices 3 and 4.
    ASSERT_EQ(lines.size(), 5u) << c.face << " " << c.vertical;
    EXPECT_EQ(lines[3].substr(0, lines[3].find('=') + 1), c.hzLabel) << c.face;
    EXPECT_EQ(lines[4].substr(0, lines[4].find('=') + 1), c.vzLabel) << c.face;
  }
}

TEST(VornPointTest, AnglesInDisplayUnitsAfterOrientation) {
  // Azimuth-only record from S1 to BS; the back bearing to BS then sets the
  // orientation correction of 10 degrees.
  const std::string oriented =
      "<PointRecord ID=\"2\"><Deleted>false</Deleted><Name>bs</Name><Code/><SurveyMethod/>"
      "<Classification/><Method>AzimuthOnly</Method><Azimuth>45</Azimuth>"
      "<SourcePoint>s1</SourcePoint></PointRecord>" +
      std::string(kStation) +
      "<BackBearingRecord><Station>S1</Station><BackSight>BS</BackSight>"
      "<Face1HorizontalCircle>1</Face1HorizontalCircle>"
      "<OrientationCorrection>10</OrientationCorrection></BackBearingRecord>";
  // 355 plus the correction of 10 is 365, normalised to 5, and the slope distance 10 times 0.9996
  // is 9.996. The lowercase names bs and s1 in the azimuth record still match BS and S1, and the
  // bearing written is 45, not the Face1 reading.
  EXPECT_EQ(ConvertRecords(oriented + Point("P", Circle("355", "-1", "10"))),
            (Lines{"2=S1", "3=1.500", "62=BS", "21=45.00000", "0=Sf:0.999600", "5=P", "4=C",
                   "7=5.00000", "8=-1.00000", "9=9.996"}));
  // 350 plus 10 gives 360, kept as 360 rather than 0. 123.456789 degrees is 123 degrees 27 minutes
  // 24.4 seconds, written as 123.27244.
  EXPECT_EQ(ConvertRecords(oriented + Point("P", Circle("350", "123.456789", "10")),
                           "<AngleUnits>DMSDegrees</AngleUnits>"),
            (Lines{"2=S1", "3=1.500", "62=BS", "21=45.00000", "0=Sf:0.999600", "5=P", "4=C",
                   "7=360.00000", "8=123.27244", "9=9.996"}));
  // Gons: 360 stays a full circle after normalisation.
  EXPECT_EQ(
      AfterStation(Point("P", Circle("720", "90", ""), "Normal"), "<AngleUnits>Gons</AngleUnits>"),
      (Lines{"0=Sf:0.999600", "5=P", "4=C", "7=400.00000", "8=100.00000"}));
}

TEST(VornPointTest, HugeAndOddReadingsConvertWithoutHanging) {
  // Readings of 1e308 and 1e20 still give six lines: the factor line, the name, the code and the
  // three readings.
  Lines lines = AfterStation(Point("P", Circle("1e308", "1e20", "1e308")));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3].substr(0, 2), "7=");
  double normalized = std::stod(lines[3].substr(2));
  EXPECT_GE(normalized, 0.0);
  EXPECT_LE(normalized, 360.0);
  // A slope distance of 1e308 times the factor prints in full, cut to the line's 100 bytes.
  EXPECT_EQ(lines[5].size(), 2u + 100u);
  EXPECT_EQ(lines[5].substr(0, 5), "9=999");
}

TEST(VornPointTest, PrismConstantOnlyWhenItChanges) {
  const std::string targets =
      "<Target1Record ID=\"A\"><PrismConstant>-0.0344</PrismConstant></Target1Record>"
      "<Target2Record ID=\"B\"><PrismOffset>0.1</PrismOffset></Target2Record>"
      "<Target1Record ID=\"C\"/>"
      "<Target1Record ID=\"A\"><PrismConstant>0.5</PrismConstant></Target1Record>";
  auto at = [](const char* target, const char* height) {
    return Point("P", std::string("<TargetID>") + target + "</TargetID><TargetHeight>" + height +
                          "</TargetHeight>" + Circle("", "", ""));
  };
  // A 33 line precedes the point's name only when the target's constant differs from the last one
  // written. 0000000a reads as the same ID as A, so it writes no line, and B gives constant 0 and
  // no height line. C writes nothing and keeps 0, so A at 1.7 writes -0.034 again, which shows the
  // second A record did not replace the first.
  EXPECT_EQ(AfterStation(targets + at("A", "1.6") + at("0000000a", "1.6") + at("B", "") +
                         at("C", "2") + at("A", "1.7")),
            (Lines{"0=Sf:0.999600", "33=-0.034", "5=P", "4=C", "6=1.600",  // first target
                   "5=P", "4=C", "6=1.600",                                // same constant
                   "33=0.000", "5=P", "4=C",                               // B: constant 0
                   "5=P", "4=C", "6=2.000",                                // C: not stored
                   "33=-0.034", "5=P", "4=C", "6=1.700"}));
}

TEST(VornPointTest, StakeoutDeltas) {
  const std::string deltas =
      "<GridDeltas><deltaNorth>0.008</deltaNorth><deltaEast>-0.009</deltaEast>"
      "<deltaElevation/></GridDeltas>";
  // The deltas go to labels 40 and 41, and the empty deltaElevation writes no line.
  EXPECT_EQ(AfterStation(Point("SO", Circle("", "", "") + deltas, "Stakeout")),
            (Lines{"0=Sf:0.999600", "5=SO", "4=C", "40=0.008", "41=-0.009"}));
  // Without an observation, and in feet.
  EXPECT_EQ(ConvertRecords(Point("SO", deltas, "Stakeout"),
                           "<DistanceUnits>InternationalFeet</DistanceUnits>"),
            (Lines{"40=0.026", "41=-0.030"}));
  // Only Stakeout records, and only with all three deltas.
  EXPECT_EQ(ConvertRecords(Point("SO", deltas, "Normal")), Lines{});
  EXPECT_EQ(ConvertRecords(Point("SO",
                                 "<GridDeltas><deltaNorth>1</deltaNorth><deltaElevation>1"
                                 "</deltaElevation></GridDeltas>",
                                 "Stakeout")),
            Lines{});
  // A record with neither a grid, a circle nor deltas writes no name or code line either.
  EXPECT_EQ(ConvertRecords(Point("SO", "", "Stakeout")), Lines{});
}

TEST(VornPointTest, GridAndCircleWriteNameAndCodeTwice) {
  // The name and code are written once for the grid block and again for the observation block,
  // which the factor line precedes.
  EXPECT_EQ(AfterStation(Point(
                "P", "<Grid><North>1</North><East/><Elevation/></Grid>" + Circle("", "", "1"))),
            (Lines{"5=P", "4=C", "37=1.000", "0=Sf:0.999600", "5=P", "4=C", "9=1.000"}));
}

}  // namespace
