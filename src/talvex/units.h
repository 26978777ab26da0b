// The display units of a job, as its DisplaySettings select them, and what
// the Q7 and the Vorn conversions share in bringing Talvex values (decimal
// degrees, metres, degrees Celsius, millibar) into them. Each converter
// keeps its own factors: the two formats were fixed by different
// instruments and their files differ in the last digits (see below), so
// the factors must not be merged.
#ifndef TALVEX_TALVEX_UNITS_H_
#define TALVEX_TALVEX_UNITS_H_

namespace talvex {

// Unit codes. Unknown texts in DisplaySettings leave a code as it was.
enum DistanceUnit { kMetres = 1, kInternationalFeet = 2, kUSSurveyFeet = 3 };
enum AngleUnit { kGons = 1, kDegreesMinutesSeconds = 2, kDecimalDegrees = 3, kMils = 4 };
enum TemperatureUnit { kCelsius = 1, kFahrenheit = 2 };
// Q7 files tag millibar as hectopascal ("MilliBar" selects kHectopascal
// there); kMillibar is millibar without a tag in Q7 and the only millibar
// code in Vorn files.
enum PressureUnit {
  kMillibar = 1,
  kMillimetresOfMercury = 2,
  kInchesOfMercury = 3,
  kHectopascal = 4
};

// Feet per metre. Q7 files use the international foot (0.3048 m) for
// InternationalFeet only; Vorn files use the US survey foot (1200/3937 m),
// rounded as Vorn instruments round it, for both kinds of feet.
constexpr double kQ7FeetPerMetre = 3.28083989501;
constexpr double kVornFeetPerMetre = 3.28083333333;

// Packed degrees-minutes-seconds: DDD.MMSSs (whole degrees, two digits of
// minutes, then the seconds with their decimals), the seconds rounded half
// up to `secondDecimals` decimals with carries into minutes and degrees;
// 360 carries to 0. Not reduced into a full circle. Both formats pack
// alike: Vorn's packer added the minutes before the degrees, but the first
// addition is commutative and the sum is then grouped the same way, so the
// result is the same to the bit.
double PackDms(double degrees, int secondDecimals);

}  // namespace talvex

#endif  // TALVEX_TALVEX_UNITS_H_
