// Display unit conversions of the Q7 converter. Talvex values come in fixed
// units (decimal degrees, metres, degrees Celsius, millibar); the Q7 file
// shows them in the job's display units, each with its unit tag. Unit codes:
//   distance:    1 metres, 2 international feet
//   angle:       1 gon, 2 packed degrees-minutes-seconds, 3 decimal degrees,
//                4 mils
//   temperature: 1 Celsius, 2 (and any other) Fahrenheit
//   pressure:    2 mmHg, 3 inches of mercury, 4 millibar (hectopascal),
//                other codes millibar without a tag
// kQ7NoValue marks an unset value and passes every conversion unchanged.
#ifndef TALVEX_Q7_Q7UNITS_H_
#define TALVEX_Q7_Q7UNITS_H_

#include "text/str.h"

constexpr double kQ7NoValue = 1e308;

double Q7ConvertDistance(int distanceUnits, double metres);
// `decimals`: decimal places of the seconds kept in the packed DMS form.
double Q7ConvertAngle(int angleUnits, double degrees, int decimals);
double Q7ConvertTemperature(int temperatureUnits, double celsius);
double Q7ConvertPressure(int pressureUnits, double millibar);

// Packed DMS: DDD.MMSSs (whole degrees, two digits of minutes, then the
// seconds with their decimals), seconds rounded half up with carries into
// minutes and degrees; 360 carries to 0. Not reduced into a full circle.
double Q7PackDms(double degrees, int decimals);

// The tags as static texts, for the line makers.
const char* Q7DistanceUnitText(int distanceUnits);
const char* Q7AngleUnitText(int angleUnits);
const char* Q7TemperatureUnitText(int temperatureUnits);
const char* Q7PressureUnitText(int pressureUnits);

Str Q7DistanceUnitTag(int distanceUnits);
Str Q7AngleUnitTag(int angleUnits);
// Two bytes: the degree sign 0xB0 (code page 1252), then C or F.
Str Q7TemperatureUnitTag(int temperatureUnits);
Str Q7PressureUnitTag(int pressureUnits);

#endif  // TALVEX_Q7_Q7UNITS_H_
