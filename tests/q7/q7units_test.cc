/*
 * Checks the unit conversions and unit tags chosen by code number for distance, angle, temperature
 * and pressure. Results are compared with scaled values, worked values and the no-value marker.
 * The unknown codes tried leave values unchanged and give empty tags.
 */
#include "q7/q7units.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The code for the value's own unit returns it unchanged; other codes multiply by a factor, and
// Fahrenheit also shifts, so 20 becomes 68.
TEST(Q7UnitsTest, ValueConversions) {
  struct Case {
    const char* what;
    double result;
    double expected;
  };
  const Case cases[] = {
      {"100 m in metres", Q7ConvertDistance(1, 100.0), 100.0},
      {"100 m in feet", Q7ConvertDistance(2, 100.0), 100.0 * 3.28083989501},
      {"unknown distance code", Q7ConvertDistance(7, 100.0), 100.0},
      {"90 deg in gon", Q7ConvertAngle(1, 90.0, 1), 90.0 * 1.1111111111111112},
      {"90 deg in mils", Q7ConvertAngle(4, 90.0, 1), 90.0 * 17.77777777777778},
      {"90 deg as degrees", Q7ConvertAngle(3, 90.0, 1), 90.0},
      {"unknown angle code", Q7ConvertAngle(9, 90.0, 1), 90.0},
      {"20 C", Q7ConvertTemperature(1, 20.0), 20.0},
      {"20 C in F", Q7ConvertTemperature(2, 20.0), 68.0},
      {"-40 C in F", Q7ConvertTemperature(5, -40.0), -40.0},
      {"1013 mbar", Q7ConvertPressure(4, 1013.0), 1013.0},
      {"1013 mbar in mmHg", Q7ConvertPressure(2, 1013.0), 1013.0 * 0.7500617},
      {"1013 mbar in inHg", Q7ConvertPressure(3, 1013.0), 1013.0 * 0.029529988188976383},
      {"pressure code 1", Q7ConvertPressure(1, 1013.0), 1013.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.result, c.expected) << c.what;
  // EXPECT_DOUBLE_EQ tolerates a few units in the last place; this line demands the bit-exact
  // product with that constant.
  EXPECT_EQ(Q7ConvertDistance(2, 100.0), 100.0 * 3.28083989501);  // the exact factor
}

// Every code from 1 to 4 returns the no-value marker as 1e308, even those that scale or shift.
TEST(Q7UnitsTest, NoValuePassesEveryConversion) {
  for (int code = 1; code <= 4; ++code) {
    EXPECT_EQ(Q7ConvertDistance(code, talvex::kNoValue), 1e308);
    EXPECT_EQ(Q7ConvertAngle(code, talvex::kNoValue, 1), 1e308);
    EXPECT_EQ(Q7ConvertTemperature(code, talvex::kNoValue), 1e308);
    EXPECT_EQ(Q7ConvertPressure(code, talvex::kNoValue), 1e308);
  }
}

// Code 2 packs degrees, minutes and `decimals` digits of seconds, so 12°34'56.7" gives 12.34567.
// Seconds rounding to 60 carry upward: with one decimal, 59.97" makes 29.0, and a carry reaching
// 360 wraps to 0. Negative angles take the floor degree, so -0.5 is -1° plus 30'.
TEST(Q7UnitsTest, PackedDms) {
  struct Case {
    double degrees;
    int decimals;
    double expected;
  };
  const Case cases[] = {
      {12.0 + 34.0 / 60 + 56.7 / 3600, 1, 12.34567},
      {45.5, 1, 45.3},
      {90.0, 1, 90.0},
      {0.0, 1, 0.0},
      {29.0 - 0.03 / 3600, 1, 29.0},       // seconds round to 60: carry to the degrees
      {29.0 - 0.03 / 3600, 2, 28.595997},  // kept with two decimals
      {10.5 - 0.04 / 3600, 1, 10.30},      // carry into the minutes only
      {360.0 - 0.02 / 3600, 1, 0.0},       // carry reaches 360
      {361.5, 1, 361.3},                   // not reduced into a circle
      {-0.5, 1, -1.0 + 0.30},              // floor rules for negative angles
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Q7ConvertAngle(2, c.degrees, c.decimals), c.expected, 1e-9)
        << c.degrees << " " << c.decimals;
  }
}

// Temperature codes 2 and 3 share one tag, and pressure code 1, which converts nothing, gets none.
TEST(Q7UnitsTest, UnitTags) {
  auto s = [](const Str& tag) { return std::string(tag.GetChars()); };
  EXPECT_EQ(s(Q7DistanceUnitTag(1)), "m");
  EXPECT_EQ(s(Q7DistanceUnitTag(2)), "ft");
  EXPECT_EQ(s(Q7DistanceUnitTag(3)), "");
  EXPECT_EQ(s(Q7AngleUnitTag(1)), "gon");
  EXPECT_EQ(s(Q7AngleUnitTag(2)), "DMS");
  EXPECT_EQ(s(Q7AngleUnitTag(3)), "deg");
  EXPECT_EQ(s(Q7AngleUnitTag(4)), "mil");
  EXPECT_EQ(s(Q7AngleUnitTag(0)), "");
  EXPECT_EQ(s(Q7TemperatureUnitTag(1)),
            "\xB0"
            "C");
  EXPECT_EQ(s(Q7TemperatureUnitTag(2)),
            "\xB0"
            "F");
  EXPECT_EQ(s(Q7TemperatureUnitTag(3)),
            "\xB0"
            "F");
  EXPECT_EQ(s(Q7PressureUnitTag(2)), "Torr");
  EXPECT_EQ(s(Q7PressureUnitTag(3)), "inHg");
  EXPECT_EQ(s(Q7PressureUnitTag(4)), "hPa");
  EXPECT_EQ(s(Q7PressureUnitTag(1)), "");
}

}  // namespace
