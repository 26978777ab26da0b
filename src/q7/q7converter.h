// CQ7Converter: turns the document tree of one Talvex file into the lines
// of one Q7 file. It checks the frame of the document (JOBFile with
// FieldBook), hands every record of the field book to the handler for its
// element name, keeps the survey context that the handlers share between
// records, and appends the lines each record gives to the run's line list.
//
// Two outputs are deferred: header lines (project, date, instrument) are
// slotted in behind the header lines already written, and a station block
// is written once the station's backsights are counted down or the field
// book ends. Failures are thrown as Str messages.
//
// The handlers are spread over several files by topic: q7converter.cc
// (frame and header records), q7stationrecords.cc, q7pointrecords.cc,
// q7context.cc, q7reductions.cc, q7pendingstation.cc and q7units.cc.
#ifndef TALVEX_Q7_Q7CONVERTER_H_
#define TALVEX_Q7_Q7CONVERTER_H_

#include <cstdint>

#include "q7/q7line.h"
#include "q7/q7linelist.h"
#include "q7/q7recentvalue.h"
#include "q7/q7reductionindex.h"
#include "survey/atmosrec.h"
#include "survey/azimuthrec.h"
#include "survey/station.h"
#include "survey/target.h"
#include "text/str.h"
#include "xml/xml.h"

class CQ7Converter {
 public:
  // Line kinds: header information lines, station and context lines, and
  // the data lines of observed, coordinate and resected points.
  static constexpr int16_t kKindAzimuth = 0;
  static constexpr int16_t kKindHeader = 10;
  static constexpr int16_t kKindObserved = 20;
  static constexpr int16_t kKindGrid = 30;
  static constexpr int16_t kKindResection = 31;
  static constexpr int16_t kKindStation = 40;

  CQ7Converter() = default;
  CQ7Converter(const CQ7Converter&) = delete;
  CQ7Converter& operator=(const CQ7Converter&) = delete;

  // Converts the document under `root` into `list`. Returns the result of
  // the last record handler.
  int Convert(CXmlNode* root, CQ7LineList& list);

  // The same in steps, for a document read as a stream: Begin with the
  // root as read up to the field book (its attributes and the sections
  // before it), Record for each field-book record in order, End after the
  // last. Convert is Begin, the check for a FieldBook, Record for each of
  // its children and End.
  int Begin(CXmlNode* root, CQ7LineList& list);
  int Record(CXmlNode* record, CXmlNode* root, CQ7LineList& list) {
    return Dispatch(record, root, list);
  }
  void End(CQ7LineList& list) { HandleEndOfFieldbook(list); }
  // Point records take their computed coordinates from `index` (finished,
  // not owned, kept until the run ends) instead of the root's Reductions.
  void UseReductions(const Q7ReductionIndex* index) { givenReductions = index; }
  // Runs the handler for the element's name; 1 for a name without one.
  int Dispatch(CXmlNode* node, CXmlNode* root, CQ7LineList& list);

  // Frame and header records.
  int HandleJobFile(CXmlNode* node, CQ7LineList& list);
  int HandleUnits(CXmlNode* node, CQ7LineList& list);
  int HandleTimeStamp(CXmlNode* node, CQ7LineList& list);
  int HandleInstrumentRecord(CXmlNode* node, CQ7LineList& list);
  int HandleEndOfFieldbook(CQ7LineList& list);

  // Context records.
  int HandleTargetRecord(CXmlNode* node, CQ7LineList& list);
  int HandleStationRecord(CXmlNode* node, CQ7LineList& list);
  int HandleBackBearingRecord(CXmlNode* node, CQ7LineList& list);
  int HandleDistanceOffsetRecord(CXmlNode* node, CQ7LineList& list);

  // Point records and the lines around them.
  int HandlePointRecord(CXmlNode* node, CXmlNode* root, CQ7LineList& list);
  void OutputObservationContext(uint32_t stationId, uint32_t targetId, double targetHeight,
                                double temperature, double pressure, uint32_t recordId,
                                int32_t gridFlag, CQ7LineList& list);
  int HandlePoint(CXmlNode* reductions, uint32_t recordId, CQ7LineList& list, const Str& code);
  int OutputPendingStation(CQ7LineList& list);

  // Display units (q7units.h), read from the unit fields.
  double ConvertDistance(double metres) const;
  double ConvertAngle(double degrees, int decimals) const;
  double ConvertTemperature(double celsius) const;
  double ConvertPressure(double millibar) const;
  Str DistanceUnitTag() const;
  Str AngleUnitTag() const;
  Str TemperatureUnitTag() const;
  Str PressureUnitTag() const;

  int GetDistanceUnits() const { return distanceUnits; }
  int GetAngleUnits() const { return angleUnits; }
  int GetTemperatureUnits() const { return temperatureUnits; }
  int GetPressureUnits() const { return pressureUnits; }

 private:
  // A new empty line from the list's pool; throws "Not enough memory!
  // (<operation> failed to create CQ7Line object)" when it cannot be
  // allocated. The list owns it even before it is added.
  static CQ7Line* NewLine(CQ7LineList& list, const char* operation);
  // The unit tags as static texts (what the ...UnitTag operations copy).
  const char* DistanceTag() const;
  const char* AngleTag() const;
  const char* TemperatureTag() const;
  const char* PressureTag() const;
  // Places a header information line with `text` behind the header lines.
  void AddHeaderLine(const Str& text, CQ7LineList& list, const char* operation);
  void ResetContext();

  CTargetList targets;
  CStationList stations;
  CAzimuthRecList azimuths;
  int timeStampDone = 0;
  int stationSet = 0;
  uint32_t currentStationId = 0;
  int backsightCount = 0;
  uint32_t lastFaceId = 0;
  double orientationCorrection = 0.0;
  Str offsetPointName;
  Str offsetDirection;
  double offsetDistance = 0.0;
  uint32_t lastTargetId = 0xFFFFFFFFu;
  uint32_t lastStationId = 0xFFFFFFFFu;
  double lastTargetHeight = -99999.0;
  double lastTemperature = -99999.0;
  double lastPressure = -99999.0;
  int distanceUnits = 1;
  int angleUnits = 1;
  int temperatureUnits = 1;
  int pressureUnits = 4;

  // The Reductions section by ID, built on the first lookup, unless one is
  // given.
  Q7ReductionIndex reductionIndex;
  const Q7ReductionIndex* givenReductions = nullptr;
  // The last texts read of point record fields that mostly repeat.
  Q7RecentValue<uint32_t> recentStationId;
  Q7RecentValue<uint32_t> recentTargetId;
  Q7RecentValue<double> recentTargetHeight;
  Q7RecentValue<double> recentPressure;
  Q7RecentValue<double> recentTemperature;
};

#endif  // TALVEX_Q7_Q7CONVERTER_H_
