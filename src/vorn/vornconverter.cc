#include "vorn/vornconverter.h"

#include <cstring>
#include <new>

#include "talvex/frame.h"
#include "text/format.h"

namespace {

// Whether `name` is exactly the literal `text`.
template <size_t N>
bool Is(const Str& name, const char (&text)[N]) {
  return name.GetLength() == static_cast<int32_t>(N - 1) &&
         memcmp(name.GetChars(), text, N - 1) == 0;
}

}  // namespace

int CVornConverter::Begin(CXmlNode* root, CVornLineList& list) {
  return Dispatch(talvex::JobFile(root), root, list);
}

int CVornConverter::Convert(CXmlNode* root, CVornLineList& list) {
  Begin(root, list);

  CXmlNode* fieldBook = talvex::FieldBook(root);
  for (CXmlNode* record = fieldBook->firstChild; record != nullptr; record = record->nextSibling) {
    Record(record, root, list);
  }
  return End(list);
}

int CVornConverter::Dispatch(CXmlNode* element, CXmlNode* root, CVornLineList& list) {
  const Str& name = element->name;
  // Point records first: they are most of a field book. A name matches at
  // most one of these, so the order of the tests changes nothing else.
  if (Is(name, "PointRecord")) return HandlePointRecord(element, root, list);
  if (Is(name, "JOBFile")) return HandleJobFile(element, list);
  if (Is(name, "TimeStampRecord")) return HandleTimeStamp(element, list);
  if (Is(name, "InstrumentRecord")) return HandleInstrumentRecord(element, list);
  if (Is(name, "Target1Record")) return HandleTargetRecord(element, list);
  if (Is(name, "Target2Record")) return HandleTargetRecord(element, list);
  if (Is(name, "StationRecord")) return HandleStationRecord(element, list);
  if (Is(name, "BackBearingRecord")) return HandleBackBearingRecord(element, list);
  if (Is(name, "AtmosphereRecord")) return HandleAtmosphereRecord(element, list);
  if (Is(name, "DistanceOffsetRecord")) return HandleDistanceOffsetRecord(element, list);
  if (Is(name, "EllipsoidRecord")) return HandleEllipsoidRecord(element, list);
  return 1;
}

CVornLine* CVornConverter::NewLine(const char* operation, CVornLineList& list) {
  CVornLine* line = list.NewLine();
  if (line == nullptr) {
    throw Str("Not enough memory! (") + operation + " failed to create CVornLine object)";
  }
  return line;
}

void CVornConverter::Append(CVornLine* line, int32_t label, const Str& text, CVornLineList& list) {
  line->SetLine(label, text);
  list.AddTail(line);
}

const Str& CVornConverter::Number(const char* format, double value) {
  FormatTo(&number_, format, value);
  return number_;
}

int CVornConverter::OutputScaleFactor(const char* operation, CVornLineList& list) {
  CStation station;
  if (!stations.FindById(currentStationId, station)) return 0;
  CVornLine* line = NewLine(operation, list);
  scaleFactor = station.GetScaleFactor();
  Append(line, vorn::kLabelInfo, Number("Sf:%.6f", scaleFactor), list);
  return 1;
}
