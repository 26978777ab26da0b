#include "q7/q7converter.h"

#include <cstring>

#include "q7/q7prefetch.h"
#include "q7/q7recentvalue.h"
#include "talvex/frame.h"
#include "talvex/units.h"
#include "text/format.h"

namespace {

// Only this many bytes of a LocalTime text are read.
constexpr int32_t kLocalTimeLimit = 100;
// About the memory that the nodes of a point record take.
constexpr size_t kRecordPrefetch = 2048;

// Whether `name` is exactly the literal `text`.
template <size_t N>
bool Is(const Str& name, const char (&text)[N]) {
  return name.GetLength() == static_cast<int32_t>(N - 1) &&
         memcmp(name.GetChars(), text, N - 1) == 0;
}

// The DisplaySettings texts Q7 files know. USSurveyFeet is not among them
// (it leaves metres); "MilliBar" selects the tagged hectopascal.
const talvex::UnitText kDistanceTexts[] = {{"InternationalFeet", talvex::kInternationalFeet}};
const talvex::UnitText kAngleTexts[] = {{"DMSDegrees", talvex::kDegreesMinutesSeconds},
                                        {"QuadrantBearings", talvex::kDegreesMinutesSeconds},
                                        {"Mils", talvex::kMils},
                                        {"Gons", talvex::kGons}};
const talvex::UnitText kTemperatureTexts[] = {{"Fahrenheit", talvex::kFahrenheit}};
const talvex::UnitText kPressureTexts[] = {{"InchHg", talvex::kInchesOfMercury},
                                           {"mmHg", talvex::kMillimetresOfMercury},
                                           {"MilliBar", talvex::kHectopascal}};

}  // namespace

CQ7Line* CQ7Converter::NewLine(CQ7LineList& list, const char* operation) {
  CQ7Line* line = list.NewLine();
  if (line == nullptr) {
    throw Str("Not enough memory! (") + operation + " failed to create CQ7Line object)";
  }
  return line;
}

void CQ7Converter::AddHeaderLine(const Str& text, CQ7LineList& list, const char* operation) {
  CQ7Line* line = NewLine(list, operation);
  line->SetLine(kKindHeader, "TI", text.GetChars(), "", 0.0, "", "", 0.0, "", "", 0.0, "", ' ');
  list.InsertAfterKind(line, kKindHeader);
}

void CQ7Converter::ResetContext() {
  timeStampDone = 0;
  stationSet = 0;
  currentStationId = 0;
  backsightCount = 0;
  lastFaceId = 0;
  orientationCorrection = 0.0;
  offsetPointName = "";
  offsetDirection = "";
  offsetDistance = 0.0;
  lastTargetId = 0xFFFFFFFFu;
  lastStationId = 0xFFFFFFFFu;
  lastTargetHeight = -99999.0;
  lastTemperature = -99999.0;
  lastPressure = -99999.0;
  distanceUnits = talvex::kMetres;
  angleUnits = talvex::kGons;
  temperatureUnits = talvex::kCelsius;
  pressureUnits = talvex::kHectopascal;
  reductionIndex = Q7ReductionIndex();
}

int CQ7Converter::Begin(CXmlNode* root, CQ7LineList& list) {
  ResetContext();
  return Dispatch(talvex::JobFile(root), root, list);
}

int CQ7Converter::Convert(CXmlNode* root, CQ7LineList& list) {
  int result = Begin(root, list);
  CXmlNode* fieldBook = talvex::FieldBook(root);
  for (CXmlNode* record = fieldBook->firstChild; record; record = record->nextSibling) {
    // The parser lays the tree out in document order, so the next record
    // and its children follow this one in memory; fetching them while this
    // record is converted hides most of the wait for them.
    if (record->nextSibling != nullptr) Q7Prefetch(record->nextSibling, kRecordPrefetch);
    result = Record(record, root, list);
  }
  End(list);
  return result;
}

int CQ7Converter::Dispatch(CXmlNode* node, CXmlNode* root, CQ7LineList& list) {
  const Str& name = node->name;
  // Point records first: they are most of a field book. A name matches at
  // most one of these, so the order of the tests changes nothing else.
  if (Is(name, "PointRecord")) return HandlePointRecord(node, root, list);
  if (Is(name, "JOBFile")) return HandleJobFile(node, list);
  if (Is(name, "TimeStampRecord")) return HandleTimeStamp(node, list);
  if (Is(name, "InstrumentRecord")) return HandleInstrumentRecord(node, list);
  if (Is(name, "Target1Record") || Is(name, "Target2Record")) return HandleTargetRecord(node, list);
  if (Is(name, "StationRecord")) return HandleStationRecord(node, list);
  if (Is(name, "BackBearingRecord")) return HandleBackBearingRecord(node, list);
  if (Is(name, "DistanceOffsetRecord")) return HandleDistanceOffsetRecord(node, list);
  return 1;
}

int CQ7Converter::HandleJobFile(CXmlNode* node, CQ7LineList& list) {
  int result = 0;
  CXmlAttr* jobName = node->FindAttribute("jobName");
  if (jobName != nullptr) {
    AddHeaderLine(Str("Projekt    ") + jobName->value, list, "HandleJobFile");
    result = 1;
  }
  HandleUnits(node, list);
  return result;
}

int CQ7Converter::HandleUnits(CXmlNode* node, CQ7LineList& /*list*/) {
  CXmlNode* settings = talvex::DisplaySettings(node);
  talvex::ReadUnit(settings, "DistanceUnits", kDistanceTexts, &distanceUnits);
  talvex::ReadUnit(settings, "AngleUnits", kAngleTexts, &angleUnits);
  talvex::ReadUnit(settings, "TemperatureUnits", kTemperatureTexts, &temperatureUnits);
  talvex::ReadUnit(settings, "PressureUnits", kPressureTexts, &pressureUnits);
  return 1;
}

int CQ7Converter::HandleTimeStamp(CXmlNode* node, CQ7LineList& list) {
  if (timeStampDone) return 1;  // only the first date line is written
  CXmlNode* localTime = node->FindChild("LocalTime");
  if (localTime == nullptr) return 0;
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  // A text without a whole date leaves the date to a later TimeStampRecord.
  if (!talvex::ScanDate(localTime->text, kLocalTimeLimit, &year, &month, &day)) return 0;
  AddHeaderLine(Format("Datum      %02d.%02d.%4d", day, month, year), list, "HandleTimeStamp");
  timeStampDone = 1;
  return 1;
}

int CQ7Converter::HandleInstrumentRecord(CXmlNode* node, CQ7LineList& list) {
  int result = 0;
  if (CXmlNode* type = node->FindChild("Type")) {
    AddHeaderLine(Str("Instr.typ  ") + type->text, list, "HandleInstrumentRecord");
    result = 1;
  }
  if (CXmlNode* serial = node->FindChild("Serial")) {
    AddHeaderLine(Str("Instr.Nr.  ") + serial->text, list, "HandleInstrumentRecord");
    result = 1;
  }
  return result;
}

int CQ7Converter::HandleEndOfFieldbook(CQ7LineList& list) {
  if (stationSet) OutputPendingStation(list);
  return 1;
}
