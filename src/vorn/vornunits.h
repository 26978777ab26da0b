// The Vorn file's unit conversions: Talvex values (metres, decimal degrees,
// degrees Celsius, millibar) into the units the job displays. talvex::kNoValue,
// the mark of an unset value, passes every conversion unchanged.
#ifndef TALVEX_VORN_VORNUNITS_H_
#define TALVEX_VORN_VORNUNITS_H_

#include "talvex/fields.h"
#include "talvex/units.h"

namespace vorn {

// An angle in degrees brought into 0..360: above 360 it loses whole turns
// down to (0, 360], below 0 it gains them up to [0, 360). So 360 and 720
// give 360, -360 gives 0. Infinity and NaN are returned as they are.
double NormalizeAngle(double degrees);

double ConvertDistance(double metres, int distanceUnits);
double ConvertTemperature(double celsius, int temperatureUnits);
double ConvertPressure(double millibar, int pressureUnits);
// Degrees-minutes-seconds come packed as DDD.MMSSs with the seconds rounded
// half up to `secondDecimals` decimals.
double ConvertAngle(double degrees, int secondDecimals, int angleUnits);

}  // namespace vorn

#endif  // TALVEX_VORN_VORNUNITS_H_
