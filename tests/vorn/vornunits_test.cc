/*
 * Unit tests for the vorn conversion helpers: angle normalization, distance, temperature and
 * pressure conversion, angle output in several units, and the pass-through of the no-value marker.
 * Values are compared exactly, or through printf-style formatting where only the rounded digits
 * matter.
 */
#include "vorn/vornunits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "text/format.h"

namespace {

constexpr double NoValue = talvex::kNoValue;

// Formats through the project's printf-style formatter, so a test compares rounded digits rather
// than exact binary doubles.
std::string Fixed(const char* format, double value) {
  return Format(format, value).GetChars();
}

// Whole positive turns map to 360 rather than 0 (360 and 720 both give 360), while whole negative
// turns give 0 and -90 gives 270.
TEST(VornUnitsTest, NormalizeAngle) {
  struct Case {
    double in;
    double out;
  } cases[] = {
      {0, 0},
      {360, 360},
      {720, 360},
      {725, 5},
      {-90, 270},
      {-360, 0},
      {-720, 0},
      {355 + 10, 5},
      {359.5, 359.5},
      {-0.0, 0.0},
      {1e20, std::fmod(1e20, 360.0)},
      {1e308, std::fmod(1e308, 360.0)},
  };
  for (const Case& c : cases) {
    double result = vorn::NormalizeAngle(c.in);
    EXPECT_EQ(result, c.out) << c.in;
    EXPECT_FALSE(std::signbit(result)) << c.in;  // never -0
  }
  // A value just below a whole turn stays in range; infinity and NaN pass.
  EXPECT_EQ(vorn::NormalizeAngle(-1e-20), 360.0);
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(vorn::NormalizeAngle(inf), inf);
  EXPECT_EQ(vorn::NormalizeAngle(-inf), -inf);
  EXPECT_TRUE(std::isnan(vorn::NormalizeAngle(std::nan(""))));
}

TEST(VornUnitsTest, DistanceTemperaturePressure) {
  EXPECT_EQ(vorn::ConvertDistance(100, talvex::kMetres), 100);
  EXPECT_EQ(vorn::ConvertDistance(100, talvex::kInternationalFeet), 100 * 3.28083333333);
  EXPECT_EQ(vorn::ConvertDistance(100, talvex::kUSSurveyFeet), 100 * 3.28083333333);
  // Prints nine decimals to pin the factor used for survey feet, which the line above expects to
  // equal the one for international feet.
  EXPECT_EQ(Fixed("%.9f", vorn::ConvertDistance(100, talvex::kUSSurveyFeet)), "328.083333333");
  EXPECT_EQ(vorn::ConvertTemperature(20, talvex::kFahrenheit), 68);
  EXPECT_EQ(vorn::ConvertTemperature(-40, talvex::kFahrenheit), -40);
  EXPECT_EQ(vorn::ConvertTemperature(20, talvex::kCelsius), 20);
  EXPECT_EQ(Fixed("%.1f", vorn::ConvertPressure(1013.25, talvex::kMillimetresOfMercury)), "760.0");
  EXPECT_EQ(Fixed("%.2f", vorn::ConvertPressure(1013.25, talvex::kInchesOfMercury)), "29.92");
  EXPECT_EQ(vorn::ConvertPressure(1013.25, talvex::kMillibar), 1013.25);
  // Codes other than the listed ones leave the value alone.
  EXPECT_EQ(vorn::ConvertPressure(1013.25, 4), 1013.25);
  EXPECT_EQ(vorn::ConvertDistance(7, 0), 7);
}

// Degrees-minutes-seconds prints as DDD.MMSSs: 123.456789 has 27.40734 minutes, so 27 minutes and
// 24.4404 seconds, rounded to one second decimal (the second argument) to give 123.27244. A
// negative value floors first: -5.5 is -6 plus 30 minutes, printed as -5.70000.
TEST(VornUnitsTest, AnglesInEveryUnit) {
  struct Case {
    double degrees;
    int unit;
    const char* printed;  // "%.5f"
  } cases[] = {
      {90, talvex::kGons, "100.00000"},
      {90, talvex::kMils, "1600.00000"},
      {45.5, talvex::kDecimalDegrees, "45.50000"},
      {45.5, 7, "45.50000"},
      {123.456789, talvex::kDegreesMinutesSeconds, "123.27244"},
      {12.5, talvex::kDegreesMinutesSeconds, "12.30000"},
      {0, talvex::kDegreesMinutesSeconds, "0.00000"},
      {10.99999, talvex::kDegreesMinutesSeconds, "11.00000"},  // seconds and minutes carry
      {10.49999, talvex::kDegreesMinutesSeconds, "10.30000"},  // seconds carry into minutes
      {359.99999, talvex::kDegreesMinutesSeconds, "0.00000"},  // and the degrees wrap
      {89.40121, talvex::kDegreesMinutesSeconds, "89.24044"},
      {-5.5, talvex::kDegreesMinutesSeconds, "-5.70000"},  // floor of a negative value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fixed("%.5f", vorn::ConvertAngle(c.degrees, 1, c.unit)), c.printed)
        << c.degrees << " in unit " << c.unit;
  }
  // More second decimals keep more of the seconds.
  EXPECT_EQ(Fixed("%.7f", vorn::ConvertAngle(123.456789, 3, talvex::kDegreesMinutesSeconds)),
            "123.2724440");
}

// Codes 1 to 4 cover the listed units of each conversion; the no-value marker must come back
// unchanged, neither scaled nor shifted.
TEST(VornUnitsTest, NoValuePassesEveryConversion) {
  for (int unit = 1; unit <= 4; ++unit) {
    EXPECT_EQ(vorn::ConvertDistance(NoValue, unit), NoValue);
    EXPECT_EQ(vorn::ConvertTemperature(NoValue, unit), NoValue);
    EXPECT_EQ(vorn::ConvertPressure(NoValue, unit), NoValue);
    EXPECT_EQ(vorn::ConvertAngle(NoValue, 1, unit), NoValue);
  }
}

}  // namespace
