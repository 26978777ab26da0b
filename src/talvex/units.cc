/*
 * Packs decimal degrees into DDD.MMSS by splitting off whole degrees and minutes, then rounding
 * the seconds.
 */
#include "talvex/units.h"

#include <cmath>

namespace talvex {

double PackDms(double value, int secondDecimals) {
  double degrees = std::floor(value);
  double minutesExact = (value - degrees) * 60.0;
  double minutes = std::floor(minutesExact);
  double secondsExact = (minutesExact - minutes) * 60.0;
  double scale = std::pow(10.0, secondDecimals);
  double seconds = std::floor(secondsExact * scale + 0.5) / scale;
  // Rounding can reach 60. For 10.9999999 with 2 decimals, the seconds 59.99964 round to 60.00,
  // which carries through to give 11.0.
  if (seconds >= 60.0) {
    seconds = 0.0;
    minutes += 1.0;
    if (minutes >= 60.0) {
      minutes = 0.0;
      degrees += 1.0;
      if (degrees >= 360.0) degrees = 0.0;
    }
  }
  return degrees + minutes / 100.0 + seconds / 10000.0;
}

}  // namespace talvex
