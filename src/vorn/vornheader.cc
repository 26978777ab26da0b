// The header records of a Vorn file: job name, units, date and time,
// instrument, and the Earth radius of the ellipsoid.
#include "talvex/fields.h"
#include "talvex/frame.h"
#include "talvex/units.h"
#include "text/format.h"
#include "vorn/vornconverter.h"

namespace {

// The DisplaySettings texts Vorn files know ("MilliBar" is millibar, the
// default, so it needs no entry).
const talvex::UnitText kDistanceTexts[] = {{"InternationalFeet", talvex::kInternationalFeet},
                                           {"USSurveyFeet", talvex::kUSSurveyFeet}};
// QuadrantBearings has no code of its own: it maps to the same code as DMSDegrees, so bearings are
// written as degrees, minutes and seconds.
const talvex::UnitText kAngleTexts[] = {{"DMSDegrees", talvex::kDegreesMinutesSeconds},
                                        {"Mils", talvex::kMils},
                                        {"Gons", talvex::kGons},
                                        {"QuadrantBearings", talvex::kDegreesMinutesSeconds}};
// Celsius is the member's default, so only Fahrenheit needs an entry.
const talvex::UnitText kTemperatureTexts[] = {{"Fahrenheit", talvex::kFahrenheit}};
const talvex::UnitText kPressureTexts[] = {{"InchHg", talvex::kInchesOfMercury},
                                           {"mmHg", talvex::kMillimetresOfMercury}};

}  // namespace

// Writes the job-name line when the attribute exists. It then stores the four display units in the
// members that every later Convert* call reads, and always ends with the units line. So the job
// name, if present, comes first, and the result is always 1.
int CVornConverter::HandleJobFile(CXmlNode* element, CVornLineList& list) {
  if (CXmlAttr* jobName = element->FindAttribute("jobName")) {
    CVornLine* line = NewLine("HandleJobFile", list);
    Append(line, vorn::kLabelJobName, jobName->value, list);
  }
  CXmlNode* settings = talvex::DisplaySettings(element);
  talvex::ReadUnit(settings, "DistanceUnits", kDistanceTexts, &distanceUnits);
  talvex::ReadUnit(settings, "AngleUnits", kAngleTexts, &angleUnits);
  talvex::ReadUnit(settings, "TemperatureUnits", kTemperatureTexts, &temperatureUnits);
  talvex::ReadUnit(settings, "PressureUnits", kPressureTexts, &pressureUnits);
  return HandleUnits(distanceUnits, angleUnits, temperatureUnits, pressureUnits, list);
}

int CVornConverter::HandleUnits(int distance, int angle, int temperature, int pressure,
                                CVornLineList& list) {
  // Both kinds of feet show as one distance digit.
  int distanceDigit = distance == talvex::kMetres ? 1 : 2;
  // Each code is written with %d and no padding, so the four digits keep their places only while
  // every code is a single digit.
  CVornLine* line = NewLine("HandleUnits", list);
  Append(line, vorn::kLabelUnits, Format("%d%d%d%d", pressure, temperature, distanceDigit, angle),
         list);
  return 1;
}

int CVornConverter::HandleTimeStamp(CXmlNode* element, CVornLineList& list) {
  // A station's time stamps come after its scale-factor line.
  if (stationSet == 1) return 0;
  CXmlNode* localTime = element->FindChild("LocalTime");
  if (localTime == nullptr) return 0;
  const Str& stamp = localTime->text;
  // The text is split at its first T: for a stamp D T H, the date line gets D and the time line
  // gets everything after the T.
  int32_t split = stamp.Find('T', 0);
  Str date = stamp.Left(split);
  Str time = stamp.Mid(split + 1, stamp.GetLength());
  // Both lines are allocated before either is appended, so a failed allocation throws before the
  // list holds half a stamp.
  CVornLine* dateLine = NewLine("HandleTimeStamp", list);
  CVornLine* timeLine = NewLine("HandleTimeStamp", list);
  Append(dateLine, vorn::kLabelDate, date, list);
  Append(timeLine, vorn::kLabelTime, time, list);
  return 1;
}

int CVornConverter::HandleInstrumentRecord(CXmlNode* element, CVornLineList& list) {
  // The instrument line is written whenever Type exists, even with empty text; the serial line
  // needs non-empty text.
  if (CXmlNode* type = element->FindChild("Type")) {
    CVornLine* line = NewLine("HandleInstrumentRecord", list);
    Append(line, vorn::kLabelInfo, Format("Instrument: %s", type->text.GetChars()), list);
  }
  CXmlNode* serial = element->FindChild("Serial");
  if (serial != nullptr && serial->text.GetLength() > 0) {
    CVornLine* line = NewLine("HandleInstrumentRecord", list);
    Append(line, vorn::kLabelSerialNumber, serial->text, list);
  }
  return 1;
}

int CVornConverter::HandleEllipsoidRecord(CXmlNode* element, CVornLineList& list) {
  (void)list;
  // Writes no line. A missing or empty EarthRadius returns 0 and keeps the previous radius, which
  // is 6372000 unless an earlier record set it.
  CXmlNode* radius = element->FindChild("EarthRadius");
  if (radius == nullptr || radius->text.GetLength() == 0) return 0;
  earthRadius = talvex::ReadNumber(radius->text);
  return 1;
}
