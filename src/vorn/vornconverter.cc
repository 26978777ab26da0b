/*
 * Turns the XML tree of a job into lines of a CVornLineList: Convert first dispatches the job file
 * element, then each child of the field book in order, and ends with End. Dispatch picks a handler
 * by the element's exact name, and handlers build lines through NewLine, Number and Append. Number
 * returns texts that borrow the converter's own buffers numberText_ and number_, so each one is
 * valid only until the next Number call.
 */
#include "vorn/vornconverter.h"

#include <cstring>
#include <new>

#include "talvex/frame.h"
#include "text/fixed.h"
#include "text/format.h"

namespace {

// Whether `name` is exactly the literal `text`.
template <size_t N>
bool Is(const Str& name, const char (&text)[N]) {
  // N counts the literal's terminator; testing the length first lets memcmp compare only bytes
  // both texts have, e.g. "JOBFile" matches only a name of exactly 7 bytes.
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
  // A name matching no test adds no line and returns 1.
  return 1;
}

CVornLine* CVornConverter::NewLine(const char* operation, CVornLineList& list) {
  CVornLine* line = list.NewLine();
  // A null from the list becomes a thrown Str naming the operation, so callers never get a null
  // line.
  if (line == nullptr) {
    throw Str("Not enough memory! (") + operation + " failed to create CVornLine object)";
  }
  return line;
}

void CVornConverter::Append(CVornLine* line, int32_t label, const Str& text, CVornLineList& list) {
  // The line gets its label and text before it is put at the tail of the list.
  line->SetLine(label, text);
  list.AddTail(line);
}

Str CVornConverter::Number(const char* format, double value) {
  // Nearly every number is "%.<digit>f": written here as FormatTo writes it
  // (by FormatFixed, which tries QuickFixed first), without reading the
  // format or copying the text.
  if (format[0] == '%' && format[1] == '.' && format[2] >= '0' && format[2] <= '9' &&
      format[3] == 'f' && format[4] == '\0') {
    // stop keeps the last byte of numberText_ free for the terminator written below.
    char* const stop = numberText_ + sizeof numberText_ - 1;  // room for the NUL
    char* end = nullptr;
    // Only 3 and 5 digits try QuickFixed; a null from it, or any other digit, falls back to
    // FormatFixed, and a null from that goes on to FormatTo.
    if (format[2] == '3') end = QuickFixed<3>(value, 0, numberText_, stop);
    if (format[2] == '5') end = QuickFixed<5>(value, 0, numberText_, stop);
    if (end == nullptr) end = FormatFixed(value, format[2] - '0', numberText_, stop);
    if (end != nullptr) {
      *end = '\0';
      int32_t length = static_cast<int32_t>(end - numberText_);
      // A capacity of length + 1 means any change to the result copies it out first; the bytes
      // remain those of numberText_, rewritten by the next call.
      return Str::Borrow(numberText_, length, length + 1);
    }
  }
  // Other formats, like "Sf:%.6f" whose first char is not '%', are written into number_ and
  // borrowed from there.
  FormatTo(&number_, format, value);
  return Str::Borrow(number_.GetChars(), number_.GetLength(), number_.GetLength() + 1);
}

int CVornConverter::OutputScaleFactor(const char* operation, CVornLineList& list) {
  CStation station;
  // With no station for currentStationId nothing is written, scaleFactor keeps its value and 0 is
  // returned.
  if (!stations.FindById(currentStationId, station)) return 0;
  CVornLine* line = NewLine(operation, list);
  scaleFactor = station.GetScaleFactor();
  Append(line, vorn::kLabelInfo, Number("Sf:%.6f", scaleFactor), list);
  return 1;
}
