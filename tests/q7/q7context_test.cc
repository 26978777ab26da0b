// The reflector, instrument and atmosphere lines before observed points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "q7/q7converter.h"
#include "q7/q7testing.h"

namespace {

using Lines = std::vector<std::string>;

// Classification "Other" keeps the info line out, so a run shows only context lines and data.
// Temperature and pressure default to 12.5 and 1008.5, so a case changes them only where it tests
// an atmosphere line.
std::string Observation(const std::string& id, const std::string& station,
                        const std::string& target, const std::string& height,
                        const std::string& temperature = "12.5",
                        const std::string& pressure = "1008.5") {
  return Q7Point()
      .Id(id)
      .Name("P" + id)
      .Classification("Other")  // no info line
      .Station(station)
      .Target(target)
      .TargetHeight(height)
      .Temperature(temperature)
      .Pressure(pressure)
      .Circle(Q7Circle("0", "90", "1"))
      .Xml();
}

// The expected reflector line, with the prism constant in metres.
std::string Reflector(const char* constant) {
  return Q7Line("TI", "NORMALER REFLEKTOR", "", "", Q7Block("PK", constant, "m"), ' ');
}

// The expected instrument line: scale, target height and instrument height. The unit is "m" unless
// a case passes "ft".
std::string Instrument(const char* scale, const char* height, const char* instrument,
                       const char* unit = "m") {
  return Q7Line("TI", "EINGABEWERTE", Q7Block("m", scale, ""), Q7Block("th", height, unit),
                Q7Block("ih", instrument, unit), ' ');
}

// The hex byte is split from "C" into its own literal because "\xB0C" would be read as one longer
// hex escape.
std::string Atmosphere(const char* temperature, const char* pressure, const char* offset,
                       const char* tags =
                           "\xB0"
                           "C|hPa|m") {
  std::string t(tags);
  // a and b are the two '|' positions: for "x|y|z", a is 1 and b is 3, giving the labels "x", "y"
  // and "z" for temperature, pressure and offset.
  size_t a = t.find('|');
  size_t b = t.find('|', a + 1);
  return Q7Line("TI", "EINGABEWERTE", Q7Block("T_", temperature, t.substr(0, a)),
                Q7Block("P", pressure, t.substr(a + 1, b - a - 1)),
                Q7Block("A", offset, t.substr(b + 1)), ' ');
}

// Only the context lines of a run (kind 40 "TI" lines but STATIONIERUNG).
Lines Context(const std::string& records, const std::string& units = "") {
  // The run must end without error. Lines ending in 'M' become "data", and every other non-context
  // line is dropped.
  Q7Result run = RunQ7(Q7Job(records, "", units));
  EXPECT_EQ(run.error, "");
  Lines context;
  for (size_t i = 0; i < run.lines.size(); ++i) {
    if (run.kinds[i] == 40 && run.lines[i].compare(0, 3, "TI ") == 0 &&
        run.lines[i] != Q7Info("STATIONIERUNG")) {
      context.push_back(run.lines[i]);
    } else if (run.lines[i].back() == 'M') {
      context.push_back("data");
    }
  }
  return context;
}

// Targets 4 and 5 share the prism constant -0.0344 and offset 0.01. Station 8 has instrument
// height 1.562 and scale 0.9996.
const std::string kSetup = Q7Target("4", "-0.0344", "0.01") + Q7Target("5", "-0.0344", "0.01") +
                           Q7Station("8", "S", "1.562", "0.9996", "1");

// The expected list shows that a switch from target 4 to 5 repeats the reflector and atmosphere
// lines even though their values match. The unknown station 9 and target 6 give data only, and the
// return to 8 and 5 adds nothing. Heights print with four decimals (1.6 as "1.6000") and
// temperature with one (13 as "13.0").
TEST(Q7ContextTest, LinesOnlyOnChange) {
  std::string records = kSetup + Observation("1", "8", "4", "1.6") +  // the backsight: all three
                        Observation("2", "8", "4", "1.6") +           // nothing changed
                        Observation("3", "8", "4", "1.7") +           // target height
                        Observation("4", "8", "5", "1.7") +           // target, same prism
                        Observation("5", "8", "5", "1.7", "13") +     // temperature
                        Observation("6", "8", "5", "1.7", "13", "1000") +  // pressure
                        Observation("7", "9", "5", "1.7", "13", "1000") +  // unknown station
                        Observation("8", "8", "6", "1.7", "13", "1000") +  // unknown target
                        Observation("9", "8", "5", "1.7", "13", "1000");   // as before
  // The first point is not a backsight, so the setup stays pending: scale 1.
  EXPECT_EQ(
      Context(records),
      (Lines{Reflector("-0.0344"), Instrument("1.000000", "1.6000", "1.5620"),
             Atmosphere("12.5", "1008.5", "0.0100"), "data", "data",
             Instrument("1.000000", "1.7000", "1.5620"), "data", Reflector("-0.0344"),
             Atmosphere("12.5", "1008.5", "0.0100"), "data", Atmosphere("13.0", "1008.5", "0.0100"),
             "data", Atmosphere("13.0", "1000.0", "0.0100"), "data", "data", "data", "data"}));
}

// context[1] is the backsight's instrument line, still at scale 1, and context[4] is the next
// point's line, which carries station 8's scale 0.9996 as "0.999600".
TEST(Q7ContextTest, ScaleOnceTheBacksightsAreDone) {
  std::string backsight = Q7Point()
                              .Id("1")
                              .Name("B")
                              .Classification("BackSight")
                              .Station("8")
                              .Target("4")
                              .TargetHeight("1.6")
                              .Circle(Q7Circle("0", "90", "1"))
                              .Xml();
  std::string records = kSetup + backsight + Observation("2", "8", "4", "1.7");
  Lines context = Context(records);
  ASSERT_EQ(context.size(), 7u);  // the backsight had the default atmosphere
  EXPECT_EQ(context[1], Instrument("1.000000", "1.6000", "1.5620"));
  EXPECT_EQ(context[4], Instrument("0.999600", "1.7000", "1.5620"));
}

// Worked conversions from the expected lines: 1.6 m is 5.2493 ft, 1.562 m is 5.1247 ft, 20 degrees
// is 68.0000, 1013 hPa is 29.9139 inHg and the 0.01 m offset is 0.0328 ft.
TEST(Q7ContextTest, DisplayUnits) {
  std::string units =
      "<DistanceUnits>InternationalFeet</DistanceUnits><TemperatureUnits>Fahrenheit"
      "</TemperatureUnits><PressureUnits>InchHg</PressureUnits>";
  // The prism constant stays in metres.
  EXPECT_EQ(Context(kSetup + Observation("1", "8", "4", "1.6", "20", "1013"), units),
            (Lines{Reflector("-0.0344"), Instrument("1.000000", "5.2493", "5.1247", "ft"),
                   Atmosphere("68.0000", "29.9139", "0.0328",
                              "\xB0"
                              "F|inHg|ft"),
                   "data"}));
  // With mmHg, 1013 hPa becomes 759.8125, labelled "Torr", while the other units stay metric.
  EXPECT_EQ(Context(kSetup + Observation("1", "8", "4", "1.6", "20", "1013"),
                    "<PressureUnits>mmHg</PressureUnits>")[2],
            Atmosphere("20.0", "759.8125", "0.0100",
                       "\xB0"
                       "C|Torr|m"));
}

TEST(Q7ContextTest, LinesCarryTheRecord) {
  Q7Result run = RunQ7(Q7Job(kSetup + Observation("2A", "8", "4", "1.6")));
  ASSERT_EQ(run.lines.size(), 7u);
  for (size_t i = 2; i <= 5; ++i) {
    EXPECT_EQ(run.recordIds[i], 0x2A) << i;
    EXPECT_EQ(run.gridFlags[i], 0) << i;
  }
}

}  // namespace
