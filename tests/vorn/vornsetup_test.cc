// Setup records: targets, atmospheres and refraction, stations, back
// bearings.
#include <gtest/gtest.h>

#include <string>

#include "vorn/vornconverter.h"
#include "vorn/vorntesting.h"

namespace {

using vorntest::ConvertRecords;
using vorntest::Lines;

std::string Atmosphere(const std::string& id, const std::string& body) {
  return "<AtmosphereRecord ID=\"" + id + "\">" + body + "</AtmosphereRecord>";
}

std::string Station(const std::string& id, const std::string& name, const std::string& body) {
  return "<StationRecord ID=\"" + id + "\"><StationName>" + name + "</StationName>" + body +
         "</StationRecord>";
}

// An observation from station `stationId`, Normal unless told otherwise.
std::string Observation(const std::string& stationId, const std::string& name,
                        const std::string& hz, const std::string& sd,
                        const std::string& classification = "Normal") {
  // Builds an observation with an empty vertical reading and Face1. Its lines are the name, then 7
  // only when hz has text, then 9 only when sd has text, and the empty Code writes no 4 line.
  return "<PointRecord ID=\"9\"><Name>" + name +
         "</Name><Code/><SurveyMethod/><Method/><Classification>" + classification +
         "</Classification><StationID>" + stationId + "</StationID><Circle><HorizontalCircle>" +
         hz + "</HorizontalCircle><VerticalCircle/><EDMDistance>" + sd +
         "</EDMDistance><Face>Face1</Face></Circle></PointRecord>";
}

// Both target record kinds report the same TargetRecord message. A BackBearingRecord fails only
// when the BackSight element is absent, since an empty one is accepted in the back bearing cases.
TEST(VornSetupTest, MissingElements) {
  struct Case {
    std::string records;
    const char* message;
  } cases[] = {
      {"<Target1Record><PrismConstant>1</PrismConstant></Target1Record>",
       "TargetRecord includes no ID attribute! Invalid Talvex file."},
      {"<Target2Record/>", "TargetRecord includes no ID attribute! Invalid Talvex file."},
      {"<StationRecord><StationName>S</StationName></StationRecord>",
       "StationRecord includes no ID attribute! Invalid Talvex file."},
      {"<StationRecord ID=\"1\"/>", "StationRecord includes no name node! Invalid Talvex file."},
      {"<AtmosphereRecord><Refraction>1</Refraction></AtmosphereRecord>",
       "AtmosphereRecord includes no ID attribute! Invalid Talvex file."},
      {"<BackBearingRecord><Station>S</Station></BackBearingRecord>",
       "BackBearingRecord includes no BackSight point name! Invalid Talvex file."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertRecords(c.records), Lines{std::string("error: ") + c.message}) << c.records;
  }
}

TEST(VornSetupTest, StationLines) {
  // An empty TheodoliteHeight writes no 3 line, and x reads as 0.000. Only the last station's
  // factor is written at the end, and it is 0 because no station has a ScaleFactor.
  EXPECT_EQ(ConvertRecords(Station("1", "S1", "<TheodoliteHeight>1.5</TheodoliteHeight>") +
                           Station("2", "S2", "<TheodoliteHeight/>") +
                           Station("3", "S3", "<TheodoliteHeight>x</TheodoliteHeight>")),
            (Lines{"2=S1", "3=1.500", "2=S2", "2=S3", "3=0.000", "0=Sf:0.000000"}));
  // 1.5 m is 4.921 international feet.
  EXPECT_EQ(ConvertRecords(Station("1", "S1", "<TheodoliteHeight>1.5</TheodoliteHeight>"),
                           "<DistanceUnits>InternationalFeet</DistanceUnits>"),
            (Lines{"2=S1", "3=4.921", "0=Sf:0.000000"}));
}

TEST(VornSetupTest, StationWithoutBacksightMeasurementsIsIgnored) {
  // The earlier station stays current: its observation is converted, the
  // ignored station's is not.
  EXPECT_EQ(ConvertRecords(Station("1", "S1", "<ScaleFactor>2</ScaleFactor>") +
                           Station("2", "S2",
                                   "<NumberOfBacksightMeasurements>0"
                                   "</NumberOfBacksightMeasurements>") +
                           Observation("2", "X", "", "1") + Observation("1", "P", "", "1") +
                           Station("3", "S3",
                                   "<NumberOfBacksightMeasurements>65536"
                                   "</NumberOfBacksightMeasurements><ScaleFactor>1</ScaleFactor>")),
            (Lines{"2=S1", "0=Sf:2.000000", "5=P", "9=2.000", "2=S3", "0=Sf:1.000000"}));
}

TEST(VornSetupTest, StationWithoutScaleFactorZeroesItsDistances) {
  // The missing ScaleFactor reads as 0, so 12.5 times 0 gives 0.000.
  EXPECT_EQ(ConvertRecords(Station("1", "S1", "") + Observation("1", "P", "", "12.5")),
            (Lines{"2=S1", "0=Sf:0.000000", "5=P", "9=0.000"}));
}

TEST(VornSetupTest, StationScaleFactorAppliesOnlyFromItsLine) {
  // A new station's backsights use factor 1, not the previous station's.
  EXPECT_EQ(
      ConvertRecords(Station("1", "S1", "<ScaleFactor>2</ScaleFactor>") +
                     Observation("1", "P", "", "1") +
                     Station("2", "S2", "<ScaleFactor>3</ScaleFactor>") +
                     Observation("2", "B", "", "1", "BackSight") + Observation("2", "Q", "", "1")),
      (Lines{"2=S1", "0=Sf:2.000000", "5=P", "9=2.000", "2=S2", "5=B", "9=1.000", "0=Sf:3.000000",
             "5=Q", "9=3.000"}));
}

TEST(VornSetupTest, AtmosphereOfAStation) {
  // Atmosphere ID 1A is matched by AtmosphereID 0000001A read as a hex number. The station writes
  // these lines ahead of its name line, since an unknown ID writes none.
  const std::string full =
      Atmosphere("1A", "<Temperature>20</Temperature><Pressure>1008.5</Pressure><PPM>4.6</PPM>");
  const std::string noPpm =
      Atmosphere("2", "<Temperature>20</Temperature><Pressure>1013.25</Pressure><PPM/>");
  struct Case {
    std::string records;
    std::string settings;
    Lines lines;
  } cases[] = {
      {full + Station("1a", "S", "<AtmosphereID>0000001A</AtmosphereID>"),
       "",
       {"56=20.0", "74=1008.5", "30=5", "2=S", "0=Sf:0.000000"}},
      {noPpm + Station("1", "S", "<AtmosphereID>2</AtmosphereID>"),
       "<TemperatureUnits>Fahrenheit</TemperatureUnits><PressureUnits>mmHg</PressureUnits>",
       {"56=68.0", "74=760.0", "2=S", "0=Sf:0.000000"}},
      {noPpm + Station("1", "S", "<AtmosphereID>2</AtmosphereID>"),
       "<PressureUnits>InchHg</PressureUnits>",
       {"56=20.0", "74=29.92", "2=S", "0=Sf:0.000000"}},
      // Unknown ID, or no values at all (nothing stored): no atmosphere lines.
      {full + Station("1", "S", "<AtmosphereID>1B</AtmosphereID>"), "", {"2=S", "0=Sf:0.000000"}},
      {Atmosphere("3", "<Temperature/><PPM/>") +
           Station("1", "S", "<AtmosphereID>3</AtmosphereID>"),
       "",
       {"2=S", "0=Sf:0.000000"}},
      // A value that is not a number counts as read but stays unset.
      {Atmosphere("4", "<Pressure>high</Pressure><PPM>-3.4</PPM>") +
           Station("1", "S", "<AtmosphereID>4</AtmosphereID>"),
       "",
       {"30=-3", "2=S", "0=Sf:0.000000"}},
  };
  // Temperature goes to 56 with one decimal, pressure to 74, and PPM to 30 rounded to a whole
  // number, so 4.6 gives 5 and -3.4 gives -3. 20 degrees Celsius is 68.0 Fahrenheit, and 1013.25
  // mbar is 760.0 mmHg or 29.92 inHg.
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertRecords(c.records, c.settings), c.lines) << c.records;
  }
}

TEST(VornSetupTest, RefractionLinesOnlyOnARealChange) {
  auto refraction = [](const char* value) {
    return Atmosphere("1", std::string("<Refraction>") + value + "</Refraction>");
  };
  // The first value writes a 58 radius line and a 59 line, and so does 0.142. 0.13005 and 0.13009
  // write nothing, nor do an empty Refraction, a record without Refraction, or 0.14195 after
  // 0.142.
  EXPECT_EQ(ConvertRecords(refraction("0.13") + refraction("0.13005") + refraction("0.13009") +
                           refraction("0.142") + refraction("") +
                           Atmosphere("1", "<Temperature>1</Temperature>") + refraction("0.14195")),
            (Lines{"58=6372000.000", "59=0.130", "58=6372000.000", "59=0.142"}));
  // A step from 0.13 to 0.1302 writes a pair even though both print as 0.130, so a change is not
  // judged by the printed text.
  EXPECT_EQ(ConvertRecords(refraction("0.13") + refraction("0.1302")),
            (Lines{"58=6372000.000", "59=0.130", "58=6372000.000", "59=0.130"}));
}

TEST(VornSetupTest, BackBearings) {
  // Station ID 5 with factor 1; its factor line comes after the bearing lines, just before the
  // first foresight.
  const std::string station = Station("5", "S1", "<ScaleFactor>1</ScaleFactor>");
  auto bearing = [](const std::string& body) {
    return "<BackBearingRecord>" + body + "</BackBearingRecord>";
  };
  // An azimuth-only record from S1 to b1 with azimuth 45, which matches the backsight B1 despite
  // the case.
  const std::string azimuth =
      "<PointRecord ID=\"1\"><Name>b1</Name><Code/><SurveyMethod/><Classification/>"
      "<Method>AzimuthOnly</Method><Azimuth>45</Azimuth><SourcePoint>S1</SourcePoint>"
      "</PointRecord>";
  // The lines expected when the bearing record is ignored: only the station's own.
  const Lines none = {"2=S1", "0=Sf:1.000000"};
  struct Case {
    std::string records;
    Lines lines;
  } cases[] = {
      {station + bearing("<BackSight>B1</BackSight><Station>S1</Station>"
                         "<Face1HorizontalCircle>12.5</Face1HorizontalCircle>"
                         "<Face2HorizontalCircle>192.5</Face2HorizontalCircle>"),
       {"2=S1", "62=B1", "21=12.50000", "0=Sf:1.000000"}},
      // Face 2 only: its reading turned by half a circle.
      {station + bearing("<BackSight>B1</BackSight><Station>S1</Station>"
                         "<Face1HorizontalCircle/><Face2HorizontalCircle>190"
                         "</Face2HorizontalCircle>"),
       {"2=S1", "62=B1", "21=10.00000", "0=Sf:1.000000"}},
      {station + bearing("<BackSight>B1</BackSight><Station>S1</Station>"
                         "<Face2HorizontalCircle>190</Face2HorizontalCircle>"),
       {"2=S1", "62=B1", "21=0.00000", "0=Sf:1.000000"}},
      // Not the current station, no station, no backsight name, no station yet.
      {station + bearing("<BackSight>B1</BackSight><Station>s1</Station>"), none},
      {station + bearing("<BackSight>B1</BackSight>"), none},
      {station + bearing("<BackSight/><Station>S1</Station>"), none},
      {bearing("<BackSight>B1</BackSight><Station>S1</Station>"), {}},
      // An azimuth given from the station to the backsight is the bearing,
      // and the correction turns the following circle readings.
      {azimuth + station +
           bearing("<BackSight>B1</BackSight><Station>S1</Station><Face1HorizontalCircle>3"
                   "</Face1HorizontalCircle><OrientationCorrection>10</OrientationCorrection>") +
           Observation("5", "P", "355", ""),
       {"2=S1", "62=B1", "21=45.00000", "0=Sf:1.000000", "5=P", "7=5.00000"}},
      // Without a matching azimuth the correction is 0 again.
      {azimuth + station +
           bearing("<BackSight>B1</BackSight><Station>S1</Station>"
                   "<OrientationCorrection>10</OrientationCorrection>") +
           bearing("<BackSight>B2</BackSight><Station>S1</Station>"
                   "<OrientationCorrection>10</OrientationCorrection>") +
           Observation("5", "P", "355", ""),
       {"2=S1", "62=B1", "21=45.00000", "62=B2", "21=0.00000", "0=Sf:1.000000", "5=P",
        "7=355.00000"}},
  };
  // A bearing writes the backsight as 62 and the bearing as 21. Face1 is used when it has text;
  // otherwise Face2 is turned by 180, so 190 gives 10, but only when an empty Face1 element is
  // present, and 0 otherwise. The Station must equal the current station's name exactly, so s1 is
  // ignored. With a matching azimuth, the bearing is 45 and the correction turns 355 into 5.
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertRecords(c.records), c.lines) << c.records;
  }
}

TEST(VornSetupTest, BackBearingInDms) {
  // Without a ScaleFactor the factor line reads 0, and 123.456789 is shown in DMS as 123.27244.
  EXPECT_EQ(ConvertRecords(Station("5", "S1", "") +
                               "<BackBearingRecord><BackSight>B</BackSight><Station>S1</Station>"
                               "<Face1HorizontalCircle>123.456789</Face1HorizontalCircle>"
                               "</BackBearingRecord>",
                           "<AngleUnits>DMSDegrees</AngleUnits>"),
            (Lines{"2=S1", "62=B", "21=123.27244", "0=Sf:0.000000"}));
}

}  // namespace
