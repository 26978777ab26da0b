// Display unit conversions of the Q7 converter. Talvex values come in fixed
// units (decimal degrees, metres, degrees Celsius, millibar); the Q7 file
// shows them in the job's display units (talvex/units.h), each with its
// unit tag. Q7 files know metres and international feet (USSurveyFeet
// leaves metres). Any temperature code but kCelsius is Fahrenheit; pressure
// codes other than those listed are millibar without a tag.
// talvex::kNoValue marks an unset value and passes every conversion unchanged.
#ifndef TALVEX_Q7_Q7UNITS_H_
#define TALVEX_Q7_Q7UNITS_H_

#include "talvex/fields.h"
#include "talvex/units.h"
#include "text/str.h"

double Q7ConvertDistance(int distanceUnits, double metres);
// `decimals`: decimal places of the seconds kept in the packed DMS form.
double Q7ConvertAngle(int angleUnits, double degrees, int decimals);
double Q7ConvertTemperature(int temperatureUnits, double celsius);
double Q7ConvertPressure(int pressureUnits, double millibar);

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
