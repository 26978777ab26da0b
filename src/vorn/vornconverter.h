// CVornConverter: turns one Talvex document into the label lines of a Vorn
// file. It checks the document frame, reads the job's display units, hands
// every record of the field book, in order, to the handler named after it,
// and finally writes what the end of the field book still owes.
//
// The handlers keep the survey context here: the records read so far (by
// ID), the current station and whether its scale-factor line is still owed,
// the prism constant last written, the orientation correction, the Earth
// radius and the refraction last written. Each handler appends its lines to
// the run's list at once; lines a handler needs are allocated before it
// appends any, and a failed allocation throws the handler's own message.
#ifndef TALVEX_VORN_VORNCONVERTER_H_
#define TALVEX_VORN_VORNCONVERTER_H_

#include <cstdint>
#include <memory>

#include "survey/atmosrec.h"
#include "survey/azimuthrec.h"
#include "survey/station.h"
#include "survey/target.h"
#include "vorn/vornlabels.h"
#include "vorn/vornlinelist.h"
#include "vorn/vornunits.h"
#include "xml/xml.h"

class CVornConverter {
 public:
  CVornConverter() = default;
  CVornConverter(const CVornConverter&) = delete;
  CVornConverter& operator=(const CVornConverter&) = delete;

  // Converts the document whose root (possibly null) is given; returns the
  // result of the last handler. Throws a Str message for a document that is
  // not a Talvex job or has a record that lacks required data.
  int Convert(CXmlNode* root, CVornLineList& list);

  // The same in steps, for a document read as a stream: Begin with the
  // root as read up to the field book (its attributes and the sections
  // before it), Record for each field-book record in order, End after the
  // last (returns what Convert returns). Convert is Begin, the check for a
  // FieldBook, Record for each of its children and End.
  int Begin(CXmlNode* root, CVornLineList& list);
  int Record(CXmlNode* record, CXmlNode* root, CVornLineList& list) {
    return Dispatch(record, root, list);
  }
  int End(CVornLineList& list) { return HandleEndOfFieldbook(list); }
  int Dispatch(CXmlNode* element, CXmlNode* root, CVornLineList& list);

  // Header records (vornheader.cc).
  int HandleJobFile(CXmlNode* element, CVornLineList& list);
  int HandleUnits(int distance, int angle, int temperature, int pressure, CVornLineList& list);
  int HandleTimeStamp(CXmlNode* element, CVornLineList& list);
  int HandleInstrumentRecord(CXmlNode* element, CVornLineList& list);
  int HandleEllipsoidRecord(CXmlNode* element, CVornLineList& list);

  // Point records (vornpoint.cc).
  int HandlePointRecord(CXmlNode* element, CXmlNode* root, CVornLineList& list);
  int OutputNameAndCode(CXmlNode* name, CXmlNode* code, CVornLineList& list);
  int OutputTargetDetailsIfChanged(CXmlNode* targetId, CVornLineList& list);
  int OutputTargetHeight(CXmlNode* targetHeight, CVornLineList& list);

  // Setup records (vornsetup.cc).
  int HandleTargetRecord(CXmlNode* element, CVornLineList& list);
  int HandleStationRecord(CXmlNode* element, CVornLineList& list);
  int HandleBackBearingRecord(CXmlNode* element, CVornLineList& list);
  int HandleAtmosphereRecord(CXmlNode* element, CVornLineList& list);

  // Offsets and the end of the field book (vornoffset.cc).
  int HandleDistanceOffsetRecord(CXmlNode* element, CVornLineList& list);
  int HandleEndOfFieldbook(CVornLineList& list);

  // Conversions into the job's display units.
  double NormalizeAngle(double degrees) const { return vorn::NormalizeAngle(degrees); }
  double ConvertDistance(double metres) const {
    return vorn::ConvertDistance(metres, distanceUnits);
  }
  double ConvertTemperature(double celsius) const {
    return vorn::ConvertTemperature(celsius, temperatureUnits);
  }
  double ConvertPressure(double millibar) const {
    return vorn::ConvertPressure(millibar, pressureUnits);
  }
  double ConvertAngle(double degrees, int secondDecimals) const {
    return vorn::ConvertAngle(degrees, secondDecimals, angleUnits);
  }

 private:
  // A new line of `list`, or the message "Not enough memory! (<operation>
  // failed to create CVornLine object)" when it cannot be had. The list
  // owns the line whether or not it is appended.
  static CVornLine* NewLine(const char* operation, CVornLineList& list);
  // Sets `line` and appends it to the list.
  static void Append(CVornLine* line, int32_t label, const Str& text, CVornLineList& list);
  // The value formatted by `format` (one "%.Nf" conversion), borrowing a
  // buffer of the converter that is reused: valid until the next call.
  Str Number(const char* format, double value);
  // Writes the current station's scale-factor line and makes its factor the
  // one applied to distances; returns 0 (doing nothing) when the station is
  // not stored.
  int OutputScaleFactor(const char* operation, CVornLineList& list);

  CTargetList targets;
  CStationList stations;
  CAtmosRecList atmospheres;
  CAzimuthRecList azimuths;

  int stationSet = 0;  // 1 while the current station's scale-factor line is owed
  uint32_t currentStationId = 0;
  double currentPrismConstant = talvex::kNoValue;
  double orientationCorrection = 0.0;
  int distanceUnits = talvex::kMetres;
  int angleUnits = talvex::kDecimalDegrees;
  int temperatureUnits = talvex::kCelsius;
  int pressureUnits = talvex::kMillibar;
  double scaleFactor = 1.0;
  double earthRadius = 6372000.0;
  double lastRefraction = talvex::kNoValue;
  // Number's result: for "%.<digit>f" (room for any double with nine
  // decimals and a NUL), else as FormatTo gives it.
  char numberText_[512];
  Str number_;
};

#endif  // TALVEX_VORN_VORNCONVERTER_H_
