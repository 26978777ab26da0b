/*
 * Tests CQ7Converter on small hand-built jobs, mostly through RunQ7. It covers the header lines
 * (project, date, instrument type and serial) and where they land, the message for each missing
 * frame element, and records that add nothing. It also covers the unit fields read from
 * DisplaySettings and a JOBFile nested in the field book. Expected lines are built with Q7Info,
 * Q7Line and Q7Block, so each test compares whole output lines. Units instead parses the job with
 * ParseXml, drives the converter directly and reads its unit getters after Convert.
 */
#include "q7/q7converter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "q7/q7testing.h"
#include "text/strarray.h"
#include "xml/xmlparser.h"

namespace {

using Lines = std::vector<std::string>;

// A keyed-in point whose grid Y/X/Z of 1, 2 and 3 yields a PI1 line flagged 'I'.
const std::string kKeyedIn = Q7Point()
                                 .Id("5")
                                 .Name("K1")
                                 .Method("KeyedInCoordinates")
                                 .SurveyMethod("KeyedIn")
                                 .Grid(Q7Grid("1", "2", "3"))
                                 .Xml();

// The date comes from record 3 ("2002-8-3" as "03.08.2002"), and record 6's later date is not
// used. The type comes from record 4 and the serial from record 7. All header lines precede
// STATIONIERUNG and the grid line, even though the station record comes first in the field book.
TEST(Q7ConverterTest, HeaderLinesStayTogetherAtTheTop) {
  std::string records =
      "<TimeStampRecord ID=\"1\"/>\n" +  // no LocalTime: the next one gives the date
      Q7Station("2", "S1", "1.5", "1", "5") + kKeyedIn +
      "<TimeStampRecord ID=\"3\"><LocalTime>2002-8-3</LocalTime></TimeStampRecord>\n"
      "<InstrumentRecord ID=\"4\"><Type>T7 Total Station</Type></InstrumentRecord>\n"
      "<TimeStampRecord ID=\"6\"><LocalTime>2003-01-01</LocalTime></TimeStampRecord>\n"
      "<InstrumentRecord ID=\"7\"><Serial>7100423</Serial></InstrumentRecord>\n"
      "<InstrumentRecord ID=\"8\"><Other/></InstrumentRecord>\n";
  Q7Result run = RunQ7(Q7Job(records));
  ASSERT_EQ(run.error, "");
  std::string grid = Q7Line("PI1", Q7Label("K1", "C"), Q7Block("Y", "1.0000", "m"),
                            Q7Block("X", "2.0000", "m"), Q7Block("Z", "3.0000", "m"), 'I');
  EXPECT_EQ(run.lines,
            (Lines{Q7Info("Projekt    JOB"), Q7Info("Datum      03.08.2002"),
                   Q7Info("Instr.typ  T7 Total Station"), Q7Info("Instr.Nr.  7100423"),
                   Q7Info("STATIONIERUNG"), grid,
                   // the pending station, written at the end
                   Q7Line("PI1", "           S1", Q7Block("m", "1.000000", ""),
                          Q7Block("Om", "0.00000", "gon"), Q7Block("ih", "1.5000", "m"), ' ')}));
  // Header lines are kind 10, shown for the first (project) and fourth (serial) lines.
  EXPECT_EQ(run.kinds[0], 10);
  EXPECT_EQ(run.kinds[3], 10);
}

TEST(Q7ConverterTest, DateLine) {
  struct Case {
    std::string localTime;
    const char* line;  // null: no date line
  };
  // "99-1-2" shows a short year right-aligned in four columns as "  99". With 93 zeros the text is
  // 101 bytes and the day is its last byte, so only year and month remain, as in "2002-08". With
  // 91 zeros it is 99 bytes and fits.
  const Case cases[] = {
      {"2002-08-23T10:15:00", "Datum      23.08.2002"},
      {"2002-8-3", "Datum      03.08.2002"},
      {"99-1-2", "Datum      02.01.  99"},
      {"2002-08", nullptr},  // only two numbers
      {"2002 -08-23", nullptr},
      {"T10:15", nullptr},
      {"", nullptr},
      // Only the first 100 bytes are read: the day falls beyond them.
      {std::string(93, '0') + "2002-8-3", nullptr},
      {std::string(91, '0') + "2002-8-3", "Datum      03.08.2002"},
  };
  for (const Case& c : cases) {
    Q7Result run = RunQ7(
        Q7Job("<TimeStampRecord><LocalTime>" + c.localTime + "</LocalTime></TimeStampRecord>\n"));
    Lines expected{Q7Info("Projekt    JOB")};
    if (c.line) expected.push_back(Q7Info(c.line));
    EXPECT_EQ(run.lines, expected) << c.localTime;
  }
}

// Project, type and serial are each cut to 16 characters after their 11-column label.
TEST(Q7ConverterTest, LongHeaderTextsAreCut) {
  std::string xml = Q7Job("<InstrumentRecord><Type>" + std::string(300, 'T') + "</Type><Serial>" +
                          std::string(5000, '9') + "</Serial></InstrumentRecord>\n");
  // Swaps the quoted job name "JOB" for 1000 'J's, so the project text is cut as well.
  xml.replace(xml.find("\"JOB\""), 5, "\"" + std::string(1000, 'J') + "\"");
  Q7Result run = RunQ7(xml);
  EXPECT_EQ(run.lines, (Lines{Q7Info("Projekt    " + std::string(16, 'J')),
                              Q7Info("Instr.typ  " + std::string(16, 'T')),
                              Q7Info("Instr.Nr.  " + std::string(16, '9'))}));
}

// Each missing frame element has its own message. DisplaySettings is matched by exact case, so
// "displaysettings" counts as missing.
TEST(Q7ConverterTest, FrameErrors) {
  const std::string env = "<Environment><DisplaySettings/></Environment>";
  struct Case {
    std::string xml;
    const char* message;
  };
  const Case cases[] = {
      {"<?xml version=\"1.0\"?>\n<Job jobName=\"A\">" + env + "<FieldBook/></Job>\n",
       "XML file does not contain a JOBFile node! Not a valid Talvex file."},
      {"<?xml version=\"1.0\"?>\n<JOBFile>" + env + "</JOBFile>\n",
       "XML file does not contain a FieldBook node! Not a valid Talvex file."},
      {"<?xml version=\"1.0\"?>\n<JOBFile><FieldBook/></JOBFile>\n",
       "XML file does not contain an Environment node! Not a valid Talvex file."},
      {"<?xml version=\"1.0\"?>\n<JOBFile><Environment/><FieldBook/></JOBFile>\n",
       "XML file does not contain an DisplaySettings node! Not a valid Talvex file."},
      {"<?xml version=\"1.0\"?>\n<JOBFile><Environment><displaysettings/></Environment>"
       "<FieldBook/></JOBFile>\n",
       "XML file does not contain an DisplaySettings node! Not a valid Talvex file."},
  };
  for (const Case& c : cases) EXPECT_EQ(RunQ7(c.xml).error, c.message) << c.xml;

  // Without jobName there is no project line; an empty field book gives
  // the header lines only.
  Q7Result run = RunQ7("<?xml version=\"1.0\"?>\n<JOBFile>" + env + "<FieldBook/></JOBFile>\n");
  EXPECT_EQ(run.error, "");
  EXPECT_TRUE(run.lines.empty());
}

TEST(Q7ConverterTest, UnknownRecordsArePassedOver) {
  // Names are case-sensitive: this station record would otherwise fail for
  // its missing ID.
  Q7Result run =
      RunQ7(Q7Job("<stationrecord/><POINTRECORD/>\n"
                  "<AtmosphereRecord ID=\"3\"><Pressure>900</Pressure><Temperature>40</Temperature>"
                  "</AtmosphereRecord>\n<EllipsoidRecord ID=\"4\"/><Note>text</Note>\n"));
  // None of the remaining records (atmosphere, ellipsoid, note) adds a line, so only the project
  // line is written.
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.lines, (Lines{Q7Info("Projekt    JOB")}));
}

// The unit fields that a run's DisplaySettings give.
std::vector<int> Units(const std::string& settings, const std::string& records = "") {
  // The converter is driven without RunQ7 so that its unit getters can be read after Convert. The
  // parsed root is owned by the unique_ptr.
  StrArray pieces;
  pieces.Add(Q7Job(records, "", settings).c_str());
  std::unique_ptr<CXmlNode> root(ParseXml(pieces));
  CQ7Converter converter;
  CQ7LineList list;
  converter.Convert(root.get(), list);
  return {converter.GetDistanceUnits(), converter.GetAngleUnits(), converter.GetTemperatureUnits(),
          converter.GetPressureUnits()};
}

std::string Settings(const char* distance, const char* angle, const char* temperature,
                     const char* pressure) {
  return std::string("<DistanceUnits>") + distance + "</DistanceUnits><AngleUnits>" + angle +
         "</AngleUnits><TemperatureUnits>" + temperature + "</TemperatureUnits><PressureUnits>" +
         pressure + "</PressureUnits>";
}

// Codes from the cases. Distance: Metres and USSurveyFeet 1, InternationalFeet 2. Angle: Gons and
// DecimalDegrees 1, DMSDegrees and QuadrantBearings 2, Mils 4. Temperature: Celsius and Kelvin 1,
// Fahrenheit 2. Pressure: mmHg 2, InchHg 3, MilliBar and Pascal 4. The lowercase row gives the
// values of no settings at all.
TEST(Q7ConverterTest, DisplayUnits) {
  using U = std::vector<int>;
  EXPECT_EQ(Units(""), (U{1, 1, 1, 4}));
  EXPECT_EQ(Units(Settings("Metres", "Gons", "Celsius", "MilliBar")), (U{1, 1, 1, 4}));
  EXPECT_EQ(Units(Settings("InternationalFeet", "DMSDegrees", "Fahrenheit", "InchHg")),
            (U{2, 2, 2, 3}));
  EXPECT_EQ(Units(Settings("USSurveyFeet", "QuadrantBearings", "Kelvin", "mmHg")), (U{1, 2, 1, 2}));
  EXPECT_EQ(Units(Settings("internationalfeet", "Mils", "fahrenheit", "inchhg")), (U{1, 4, 1, 4}));
  EXPECT_EQ(Units(Settings("Metres", "DecimalDegrees", "Celsius", "Pascal")), (U{1, 1, 1, 4}));

  // A JOBFile element inside the FieldBook is handled again: a listed text
  // changes its field, any other text leaves it.
  std::string inner = "<JOBFile><Environment><DisplaySettings>" +
                      Settings("Yards", "Radians", "Kelvin", "MilliBar") +
                      "</DisplaySettings></Environment></JOBFile>\n";
  // The inner Yards, Radians and Kelvin are not listed, so feet 2, Mils 4 and Fahrenheit 2 stay.
  // The inner MilliBar turns mmHg's 2 into 4.
  EXPECT_EQ(Units(Settings("InternationalFeet", "Mils", "Fahrenheit", "mmHg"), inner),
            (U{2, 4, 2, 4}));
}

TEST(Q7ConverterTest, JobFileInsideTheFieldBook) {
  // The nested JOBFile named SECOND adds a second project line. The next nested JOBFile, which
  // lacks DisplaySettings, stops the run with that message, yet the lines made so far are still
  // returned.
  Q7Result run = RunQ7(
      Q7Job(Q7Station("1", "S", "0", "1", "0") +
            "<JOBFile jobName=\"SECOND\"><Environment><DisplaySettings/></Environment></JOBFile>\n"
            "<JOBFile><Environment/></JOBFile>\n"));
  EXPECT_EQ(run.error,
            "XML file does not contain an DisplaySettings node! Not a valid Talvex file.");
  EXPECT_EQ(LinesFrom(run, 0), (Lines{Q7Info("Projekt    JOB"), Q7Info("Projekt    SECOND"),
                                      Q7Info("STATIONIERUNG")}));
}

}  // namespace
