#include "vorn/vornunits.h"

#include <cmath>

namespace vorn {

namespace {

constexpr double kMillimetresOfMercuryPerMillibar = 0.7500617;

}  // namespace

double NormalizeAngle(double degrees) {
  if (!std::isfinite(degrees)) return degrees;
  // The same result as taking off or adding whole turns one at a time, in
  // one step, so a huge reading costs no more than a small one.
  if (degrees > 360) {
    double rest = std::fmod(degrees, 360.0);
    return rest == 0 ? 360.0 : rest;
  }
  if (degrees < 0) {
    double rest = std::fmod(degrees, 360.0);
    return rest == 0 ? 0.0 : rest + 360.0;
  }
  return degrees == 0 ? 0.0 : degrees;  // no negative zero
}

double ConvertDistance(double metres, int distanceUnits) {
  if (metres == talvex::kNoValue) return metres;
  if (distanceUnits == talvex::kInternationalFeet || distanceUnits == talvex::kUSSurveyFeet) {
    return metres * talvex::kVornFeetPerMetre;
  }
  return metres;
}

double ConvertTemperature(double celsius, int temperatureUnits) {
  if (temperatureUnits == talvex::kCelsius || celsius == talvex::kNoValue) return celsius;
  return celsius * 9 / 5 + 32;
}

double ConvertPressure(double millibar, int pressureUnits) {
  if (millibar == talvex::kNoValue) return millibar;
  if (pressureUnits == talvex::kMillimetresOfMercury)
    return millibar * kMillimetresOfMercuryPerMillibar;
  if (pressureUnits == talvex::kInchesOfMercury)
    return millibar * kMillimetresOfMercuryPerMillibar / 25.4;
  return millibar;
}

double ConvertAngle(double degrees, int secondDecimals, int angleUnits) {
  if (degrees == talvex::kNoValue) return degrees;
  switch (angleUnits) {
    case talvex::kGons:
      return degrees * 400 / 360;
    case talvex::kDegreesMinutesSeconds:
      return talvex::PackDms(degrees, secondDecimals);
    case talvex::kMils:
      return degrees * 6400 / 360;
    default:
      return degrees;
  }
}

}  // namespace vorn
