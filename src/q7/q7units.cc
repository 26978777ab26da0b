/*
 * Turns Talvex values in fixed units into the job's display units and gives each unit's tag, both
 * as a static text and as a Str. The converter's members forward to these free functions with its
 * own unit fields, so the same results are available with or without a converter.
 */
#include "q7/q7units.h"

#include "q7/q7converter.h"

double Q7ConvertDistance(int distanceUnits, double metres) {
  // kNoValue is tested first, so the marker for an unset value is never scaled into an ordinary
  // number.
  if (metres == talvex::kNoValue) return metres;
  return distanceUnits == talvex::kInternationalFeet ? metres * talvex::kQ7FeetPerMetre : metres;
}

double Q7ConvertAngle(int angleUnits, double degrees, int decimals) {
  if (degrees == talvex::kNoValue) return degrees;
  switch (angleUnits) {
    // The factors as Q7 instruments use them, rounded once (400 / 360 and
    // 6400 / 360), unlike Vorn's, which multiply and divide.
    case talvex::kGons:
      // For example, 90 degrees gives 100 gon.
      return degrees * 1.1111111111111112;
    case talvex::kDegreesMinutesSeconds:
      // DMS is packed by PackDms rather than scaled. Decimal degrees and unknown codes fall
      // through to default and pass unchanged.
      return talvex::PackDms(degrees, decimals);
    case talvex::kMils:
      // For example, 90 degrees gives 1600 mil.
      return degrees * 17.77777777777778;
    default:
      return degrees;
  }
}

double Q7ConvertTemperature(int temperatureUnits, double celsius) {
  if (celsius == talvex::kNoValue || temperatureUnits == talvex::kCelsius) return celsius;
  // For example, 20 °C gives 20 * 9 / 5 + 32 = 68 °F.
  return celsius * 9.0 / 5.0 + 32.0;
}

double Q7ConvertPressure(int pressureUnits, double millibar) {
  if (millibar == talvex::kNoValue) return millibar;
  // For example, 1013.25 millibar gives about 760 Torr, and with the factor below about 29.92
  // inHg.
  if (pressureUnits == talvex::kMillimetresOfMercury) return millibar * 0.7500617;
  // Q7's inches-of-mercury factor, rounded once (Vorn's divides by 25.4).
  if (pressureUnits == talvex::kInchesOfMercury) return millibar * 0.029529988188976383;
  // A hectopascal equals a millibar, so hectopascal, like any unknown code, returns the value
  // unchanged and only the tag differs.
  return millibar;
}

const char* Q7DistanceUnitText(int distanceUnits) {
  if (distanceUnits == talvex::kMetres) return "m";
  if (distanceUnits == talvex::kInternationalFeet) return "ft";
  // Every other code gets an empty tag, USSurveyFeet included, though its values stay in metres.
  return "";
}

const char* Q7AngleUnitText(int angleUnits) {
  switch (angleUnits) {
    case talvex::kGons:
      return "gon";
    case talvex::kDegreesMinutesSeconds:
      return "DMS";
    case talvex::kDecimalDegrees:
      return "deg";
    case talvex::kMils:
      return "mil";
    default:
      return "";
  }
}

const char* Q7TemperatureUnitText(int temperatureUnits) {
  // The escape and the letter are split into adjacent literals so the C or F is not read as a
  // further hex digit of \xB0.
  return temperatureUnits == talvex::kCelsius ? "\xB0"
                                                "C"
                                              : "\xB0"
                                                "F";
}

const char* Q7PressureUnitText(int pressureUnits) {
  switch (pressureUnits) {
    case talvex::kMillimetresOfMercury:
      return "Torr";
    case talvex::kInchesOfMercury:
      return "inHg";
    case talvex::kHectopascal:
      return "hPa";
    default:
      return "";
  }
}

Str Q7DistanceUnitTag(int distanceUnits) {
  // Each Tag function copies its static text into a Str.
  return Str(Q7DistanceUnitText(distanceUnits));
}
Str Q7AngleUnitTag(int angleUnits) {
  return Str(Q7AngleUnitText(angleUnits));
}
Str Q7TemperatureUnitTag(int temperatureUnits) {
  return Str(Q7TemperatureUnitText(temperatureUnits));
}
Str Q7PressureUnitTag(int pressureUnits) {
  return Str(Q7PressureUnitText(pressureUnits));
}

// The converter's conversions read its unit fields, set by HandleUnits.

double CQ7Converter::ConvertDistance(double metres) const {
  return Q7ConvertDistance(distanceUnits, metres);
}

double CQ7Converter::ConvertAngle(double degrees, int decimals) const {
  return Q7ConvertAngle(angleUnits, degrees, decimals);
}

double CQ7Converter::ConvertTemperature(double celsius) const {
  return Q7ConvertTemperature(temperatureUnits, celsius);
}

double CQ7Converter::ConvertPressure(double millibar) const {
  return Q7ConvertPressure(pressureUnits, millibar);
}

Str CQ7Converter::DistanceUnitTag() const {
  return Q7DistanceUnitTag(distanceUnits);
}
Str CQ7Converter::AngleUnitTag() const {
  return Q7AngleUnitTag(angleUnits);
}
Str CQ7Converter::TemperatureUnitTag() const {
  return Q7TemperatureUnitTag(temperatureUnits);
}
Str CQ7Converter::PressureUnitTag() const {
  return Q7PressureUnitTag(pressureUnits);
}

// These return the static texts themselves, unlike the Str-returning UnitTag members above.
const char* CQ7Converter::DistanceTag() const {
  return Q7DistanceUnitText(distanceUnits);
}
const char* CQ7Converter::AngleTag() const {
  return Q7AngleUnitText(angleUnits);
}
const char* CQ7Converter::TemperatureTag() const {
  return Q7TemperatureUnitText(temperatureUnits);
}
const char* CQ7Converter::PressureTag() const {
  return Q7PressureUnitText(pressureUnits);
}
