// The header records: job name, units, time stamps, instrument, ellipsoid.
#include <gtest/gtest.h>

#include <string>

#include "vorn/vornconverter.h"
#include "vorn/vorntesting.h"

namespace {

using vorntest::Convert;
using vorntest::ConvertRecords;
using vorntest::Lines;

// Each case sets display units and expects the code line. The cases show the first digit following
// the pressure units, the second the temperature, the third the distance (both kinds of feet give
// 2) and the fourth the angle, with DMS and quadrant bearings sharing 2.
TEST(VornHeaderTest, UnitsCode) {
  struct Case {
    const char* settings;
    const char* code;
  } cases[] = {
      {"", "23=1113"},
      {"<DistanceUnits>USSurveyFeet</DistanceUnits><AngleUnits>Gons</AngleUnits>"
       "<TemperatureUnits>Fahrenheit</TemperatureUnits><PressureUnits>MilliBar</PressureUnits>",
       "23=1221"},
      {"<DistanceUnits>InternationalFeet</DistanceUnits>", "23=1123"},
      {"<AngleUnits>DMSDegrees</AngleUnits>", "23=1112"},
      {"<AngleUnits>QuadrantBearings</AngleUnits>", "23=1112"},
      {"<AngleUnits>Mils</AngleUnits>", "23=1114"},
      {"<PressureUnits>mmHg</PressureUnits>", "23=2113"},
      {"<PressureUnits>InchHg</PressureUnits>", "23=3113"},
      // Texts compare exactly: other spellings keep the defaults.
      {"<AngleUnits>gons</AngleUnits><DistanceUnits>Feet</DistanceUnits>"
       "<PressureUnits>inchHg</PressureUnits><TemperatureUnits>F</TemperatureUnits>",
       "23=1113"},
  };
  for (const Case& c : cases) {
    Lines lines = Convert(vorntest::Job("", c.settings));
    // A job with an empty name still yields two lines, so the units code is checked as the second.
    ASSERT_EQ(lines.size(), 2u) << c.settings;
    EXPECT_EQ(lines[1], c.code) << c.settings;
  }
}

TEST(VornHeaderTest, JobWithoutNameStartsWithTheUnits) {
  // With no name element at all, the units code is the only line.
  EXPECT_EQ(Convert("<?xml?><JOBFile><Environment><DisplaySettings/></Environment>"
                    "<FieldBook/></JOBFile>"),
            Lines{"23=1113"});
}

TEST(VornHeaderTest, TimeStamps) {
  // LocalTime splits at its first T: the date part goes to 51 and the rest, later T's included, to
  // 52. Without a T the 52 line is empty, and a record with no LocalTime writes nothing.
  EXPECT_EQ(ConvertRecords("<TimeStampRecord><LocalTime>2002-05-14T10:31:05</LocalTime>"
                           "</TimeStampRecord>"
                           "<TimeStampRecord><LocalTime>2002-05-15</LocalTime></TimeStampRecord>"
                           "<TimeStampRecord/>"
                           "<TimeStampRecord><LocalTime>aTbTc</LocalTime></TimeStampRecord>"),
            (Lines{"51=2002-05-14", "52=10:31:05", "51=2002-05-15", "52=", "51=a", "52=bTc"}));
}

TEST(VornHeaderTest, TimeStampsOfAStationComeAfterItsScaleFactor) {
  const std::string station =
      "<StationRecord ID=\"1\"><StationName>S</StationName><ScaleFactor>1</ScaleFactor>"
      "</StationRecord>";
  const std::string stamp = "<TimeStampRecord><LocalTime>D1T10</LocalTime></TimeStampRecord>";
  const std::string point =
      "<PointRecord ID=\"2\"><Name>P</Name><Code/><SurveyMethod/><Classification>Normal"
      "</Classification><Method/><StationID>1</StationID><Circle><HorizontalCircle/>"
      "<VerticalCircle/><EDMDistance/><Face/></Circle></PointRecord>";
  // The same stamp appears on both sides of the point, yet only one 51/52 pair is expected, after
  // the point's name line and the factor line written for the first foresight.
  EXPECT_EQ(ConvertRecords(station + stamp + point + stamp),
            (Lines{"2=S", "0=Sf:1.000000", "5=P", "51=D1", "52=10"}));
}

TEST(VornHeaderTest, Instrument) {
  struct Case {
    const char* record;
    Lines lines;
  } cases[] = {
      {"<Type>T1</Type><Serial>12345</Serial>", {"0=Instrument: T1", "55=12345"}},
      {"<Serial>12345</Serial>", {"55=12345"}},
      {"<Type>T1 %s</Type><Serial/>", {"0=Instrument: T1 %s"}},
      {"<Type/>", {"0=Instrument: "}},
      {"", {}},
  };
  // Type writes an Instrument line even when it is empty, and %s is copied literally; an empty
  // Serial writes no 55 line.
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertRecords(std::string("<InstrumentRecord>") + c.record + "</InstrumentRecord>"),
              c.lines)
        << c.record;
  }
}

TEST(VornHeaderTest, EllipsoidSetsTheEarthRadiusOfLaterRefractionLines) {
  auto atmosphere = [](const char* refraction) {
    return std::string("<AtmosphereRecord ID=\"1\"><Refraction>") + refraction +
           "</Refraction></AtmosphereRecord>";
  };
  // Each refraction pair starts with the current earth radius, which is 6372000 before any
  // ellipsoid record. An empty or absent EarthRadius keeps the last radius, 6378137.5 here.
  EXPECT_EQ(
      ConvertRecords(atmosphere("0.13") +
                     "<EllipsoidRecord><EarthRadius>6378137.5</EarthRadius></EllipsoidRecord>" +
                     atmosphere("0.2") + "<EllipsoidRecord><EarthRadius/></EllipsoidRecord>" +
                     atmosphere("0.3") + "<EllipsoidRecord/>" + atmosphere("0.4")),
      (Lines{"58=6372000.000", "59=0.130", "58=6378137.500", "59=0.200", "58=6378137.500",
             "59=0.300", "58=6378137.500", "59=0.400"}));
}

}  // namespace
