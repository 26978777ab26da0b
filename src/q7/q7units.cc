#include "q7/q7units.h"

#include <cmath>

#include "q7/q7converter.h"

double Q7ConvertDistance(int distanceUnits, double metres) {
  if (metres == kQ7NoValue) return metres;
  return distanceUnits == 2 ? metres * 3.28083989501 : metres;
}

double Q7PackDms(double degrees, int decimals) {
  double d = std::floor(degrees);
  double minutesExact = (degrees - d) * 60.0;
  double m = std::floor(minutesExact);
  double secondsExact = (minutesExact - m) * 60.0;
  double scale = std::pow(10.0, decimals);
  double s = std::floor(secondsExact * scale + 0.5) / scale;
  if (s >= 60.0) {
    s = 0.0;
    m += 1.0;
    if (m >= 60.0) {
      m = 0.0;
      d += 1.0;
      if (d >= 360.0) d = 0.0;
    }
  }
  return d + m / 100.0 + s / 10000.0;
}

double Q7ConvertAngle(int angleUnits, double degrees, int decimals) {
  if (degrees == kQ7NoValue) return degrees;
  switch (angleUnits) {
    case 1:
      return degrees * 1.1111111111111112;
    case 2:
      return Q7PackDms(degrees, decimals);
    case 4:
      return degrees * 17.77777777777778;
    default:
      return degrees;
  }
}

double Q7ConvertTemperature(int temperatureUnits, double celsius) {
  if (celsius == kQ7NoValue || temperatureUnits == 1) return celsius;
  return celsius * 9.0 / 5.0 + 32.0;
}

double Q7ConvertPressure(int pressureUnits, double millibar) {
  if (millibar == kQ7NoValue) return millibar;
  if (pressureUnits == 2) return millibar * 0.7500617;
  if (pressureUnits == 3) return millibar * 0.029529988188976383;
  return millibar;
}

const char* Q7DistanceUnitText(int distanceUnits) {
  if (distanceUnits == 1) return "m";
  if (distanceUnits == 2) return "ft";
  return "";
}

const char* Q7AngleUnitText(int angleUnits) {
  switch (angleUnits) {
    case 1:
      return "gon";
    case 2:
      return "DMS";
    case 3:
      return "deg";
    case 4:
      return "mil";
    default:
      return "";
  }
}

const char* Q7TemperatureUnitText(int temperatureUnits) {
  return temperatureUnits == 1 ? "\xB0"
                                 "C"
                               : "\xB0"
                                 "F";
}

const char* Q7PressureUnitText(int pressureUnits) {
  switch (pressureUnits) {
    case 2:
      return "Torr";
    case 3:
      return "inHg";
    case 4:
      return "hPa";
    default:
      return "";
  }
}

Str Q7DistanceUnitTag(int distanceUnits) {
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
