// The records that set up the survey context: targets, atmospheres (with the
// refraction lines), station setups and back bearings.
#include <cmath>
#include <new>

#include "talvex/fields.h"
#include "text/format.h"
#include "vorn/vornconverter.h"

namespace {

// A missing node and a node whose text is empty count alike, so a caller may read node->text only
// after this returns true.
bool HasText(const CXmlNode* node) {
  return node != nullptr && node->text.GetLength() > 0;
}

// The scanf number of an optional child, or `fallback` without one.
double OptionalNumber(const CXmlNode* node, double fallback) {
  return node == nullptr ? fallback
                         : talvex::ScanNumber(node->text, talvex::kRecordLimit, fallback);
}

}  // namespace

// Stores a target for later lookup and writes no line. A record with neither PrismConstant nor
// PrismOffset is dropped (returns 0). With only one of them, the other is stored as 0.0.
int CVornConverter::HandleTargetRecord(CXmlNode* element, CVornLineList& list) {
  (void)list;
  CXmlAttr* id = element->FindAttribute("ID");
  if (id == nullptr) throw Str("TargetRecord includes no ID attribute! Invalid Talvex file.");
  CXmlNode* constant = element->FindChild("PrismConstant");
  CXmlNode* offset = element->FindChild("PrismOffset");
  if (constant == nullptr && offset == nullptr) return 0;

  // The unique_ptr frees the target if reading the ID or a number throws; ownership passes to
  // `targets` only at the end.
  std::unique_ptr<CTarget> target(new (std::nothrow) CTarget);
  if (!target) throw Str("Not enough memory! (HandleTargetRecord failed to create CTarget object)");
  target->Set(talvex::ReadHexId(id->value, talvex::kRecordLimit), OptionalNumber(constant, 0.0),
              OptionalNumber(offset, 0.0));
  targets.AddTail(target.release());
  return 1;
}

// Past the ID check this always returns 1. It does two independent things: it stores the
// atmosphere values for HandleStationRecord to find by ID, and it writes the earth-radius and
// refraction lines.
int CVornConverter::HandleAtmosphereRecord(CXmlNode* element, CVornLineList& list) {
  CXmlAttr* id = element->FindAttribute("ID");
  if (id == nullptr) throw Str("AtmosphereRecord includes no ID attribute! Invalid Talvex file.");

  CXmlNode* temperature = element->FindChild("Temperature");
  CXmlNode* pressure = element->FindChild("Pressure");
  CXmlNode* ppm = element->FindChild("PPM");
  // A record is made when at least one value has text; the others are stored as kNoValue. So
  // Temperature "15" alone gives Set(id, 15, kNoValue, kNoValue).
  if (HasText(temperature) || HasText(pressure) || HasText(ppm)) {
    std::unique_ptr<CAtmosRec> record(new (std::nothrow) CAtmosRec);
    if (!record) {
      throw Str("Not enough memory! (HandleAtmosphereRecord failed to create CAtmosRec object)");
    }
    record->Set(talvex::ReadHexId(id->value, talvex::kRecordLimit),
                HasText(temperature)
                    ? talvex::ScanNumber(temperature->text, talvex::kRecordLimit, talvex::kNoValue)
                    : talvex::kNoValue,
                HasText(pressure)
                    ? talvex::ScanNumber(pressure->text, talvex::kRecordLimit, talvex::kNoValue)
                    : talvex::kNoValue,
                HasText(ppm) ? talvex::ScanNumber(ppm->text, talvex::kRecordLimit, talvex::kNoValue)
                             : talvex::kNoValue);
    atmospheres.AddTail(record.release());
  }

  // Refraction lines are written only when the coefficient really changes.
  CXmlNode* refraction = element->FindChild("Refraction");
  if (!HasText(refraction)) return 1;
  double coefficient = talvex::ReadNumber(refraction->text);
  // Until a coefficient has been written, lastRefraction is kNoValue and the lines are always
  // written. After that, a new pair needs a change of more than 0.0001: 0.13 after 0.13005 writes
  // nothing, 0.14 after 0.13 writes both lines. A NaN difference also writes nothing.
  if (lastRefraction != talvex::kNoValue && !(std::fabs(coefficient - lastRefraction) > 0.0001)) {
    return 1;
  }
  // The earth radius is written with every refraction line, at three decimals like the
  // coefficient.
  CVornLine* radiusLine = NewLine("HandleAtmosphereRecord", list);
  CVornLine* refractionLine = NewLine("HandleAtmosphereRecord", list);
  lastRefraction = coefficient;
  Append(radiusLine, vorn::kLabelEarthRadius, Number("%.3f", earthRadius), list);
  Append(refractionLine, vorn::kLabelRefraction, Number("%.3f", coefficient), list);
  return 1;
}

// Throws without an ID or StationName. Returns 0 and changes nothing when the record gives a
// backsight count of zero. Otherwise it writes the referenced atmosphere's lines, stores the
// station and writes its name and height lines. Last, it makes this the current setup that
// HandleBackBearingRecord checks against.
int CVornConverter::HandleStationRecord(CXmlNode* element, CVornLineList& list) {
  CXmlAttr* idAttribute = element->FindAttribute("ID");
  if (idAttribute == nullptr) {
    throw Str("StationRecord includes no ID attribute! Invalid Talvex file.");
  }
  CXmlNode* name = element->FindChild("StationName");
  if (name == nullptr) throw Str("StationRecord includes no name node! Invalid Talvex file.");
  uint32_t id = talvex::ReadHexId(idAttribute->value, talvex::kRecordLimit);

  CXmlNode* heightNode = element->FindChild("TheodoliteHeight");
  // Missing height and scale factor are stored as 0.0, but the height line is written only when
  // TheodoliteHeight has text.
  double height = OptionalNumber(heightNode, 0.0);
  double factor = OptionalNumber(element->FindChild("ScaleFactor"), 0.0);
  // A setup with no backsight measurements is not converted at all.
  CXmlNode* backsights = element->FindChild("NumberOfBacksightMeasurements");
  // An absent count lets the setup through; only an explicit count of 0 drops it. This happens
  // before any line or station is made, so the previous setup stays current.
  if (backsights != nullptr && talvex::ScanCount(backsights->text, talvex::kRecordLimit) == 0)
    return 0;

  CAtmosRec atmosphere;
  CXmlNode* atmosphereId = element->FindChild("AtmosphereID");
  // FindById fills the local copy. Atmosphere lines appear only when AtmosphereID names a stored
  // atmosphere record.
  if (atmosphereId != nullptr &&
      atmospheres.FindById(talvex::ReadHexId(atmosphereId->text, talvex::kRecordLimit),
                           atmosphere)) {
    // All three lines are taken from the list, but each gets a value only when that value is not
    // kNoValue. Pressure keeps hundredths in inches of mercury and one decimal in other units.
    CVornLine* lines[3] = {NewLine("HandleStationRecord", list),
                           NewLine("HandleStationRecord", list),
                           NewLine("HandleStationRecord", list)};
    if (atmosphere.GetTemperature() != talvex::kNoValue) {
      Append(lines[0], vorn::kLabelTemperature,
             Number("%.1f", ConvertTemperature(atmosphere.GetTemperature())), list);
    }
    if (atmosphere.GetPressure() != talvex::kNoValue) {
      const char* format = pressureUnits == talvex::kInchesOfMercury ? "%.2f" : "%.1f";
      Append(lines[1], vorn::kLabelPressure,
             Number(format, ConvertPressure(atmosphere.GetPressure())), list);
    }
    if (atmosphere.GetPpm() != talvex::kNoValue) {
      Append(lines[2], vorn::kLabelPpm, Number("%.0f", atmosphere.GetPpm()), list);
    }
  }

  std::unique_ptr<CStation> station(new (std::nothrow) CStation);
  if (!station) {
    throw Str("Not enough memory! (HandleStationRecord failed to create CStation object)");
  }
  station->Assign(id, name->text, height, factor, 0.0);
  stations.AddTail(station.release());

  CVornLine* nameLine = NewLine("HandleStationRecord", list);
  CVornLine* heightLine = NewLine("HandleStationRecord", list);
  Append(nameLine, vorn::kLabelStationName, name->text, list);
  if (HasText(heightNode))
    Append(heightLine, vorn::kLabelInstrumentHeight, Number("%.3f", ConvertDistance(height)), list);

  // The station's own scale factor applies from its scale-factor line on.
  scaleFactor = 1.0;
  // These are set only after the station is stored and its lines written, so a record that throws
  // or returns 0 leaves the previous setup current.
  stationSet = 1;
  currentStationId = id;
  return 1;
}

// Throws without a BackSight node. Returns 0 and writes nothing when BackSight is empty, Station
// is missing, or the record belongs to another setup. Otherwise it writes the backsight name and a
// bearing line.
int CVornConverter::HandleBackBearingRecord(CXmlNode* element, CVornLineList& list) {
  CXmlNode* backSight = element->FindChild("BackSight");
  if (backSight == nullptr) {
    throw Str("BackBearingRecord includes no BackSight point name! Invalid Talvex file.");
  }
  if (!HasText(backSight)) return 0;
  CXmlNode* stationName = element->FindChild("Station");
  if (stationName == nullptr) return 0;
  // A back bearing of another setup than the current one is not ours.
  CStation station;
  // The current setup is known by ID and the record names its station by text, so the stored
  // station's name is compared with it.
  if (!stations.FindById(currentStationId, station)) return 0;
  if (station.GetName() != stationName->text.GetChars()) return 0;

  CVornLine* backSightLine = NewLine("HandleBackBearingRecord", list);
  CVornLine* bearingLine = NewLine("HandleBackBearingRecord", list);
  Append(backSightLine, vorn::kLabelBackSightName, backSight->text, list);

  // The bearing as the circle showed it, from face 2 when face 1 is empty.
  double bearing = 0.0;
  CXmlNode* face1 = element->FindChild("Face1HorizontalCircle");
  CXmlNode* face2 = element->FindChild("Face2HorizontalCircle");
  // Face 2 is used only when a Face1 node exists but is empty; with no Face1 node at all the
  // bearing stays 0. A face-2 reading of 270 becomes 450 before NormalizeAngle.
  if (HasText(face1)) {
    bearing = talvex::ReadNumber(face1->text);
  } else if (face1 != nullptr && HasText(face2)) {
    bearing = NormalizeAngle(talvex::ReadNumber(face2->text) + 180);
  }

  // A backsight whose azimuth was given from this station orients the
  // setup: its correction applies to the following horizontal circles.
  orientationCorrection = 0.0;
  CAzimuthRec azimuth;
  if (azimuths.Find(stationName->text, backSight->text, azimuth)) {
    CXmlNode* correction = element->FindChild("OrientationCorrection");
    if (HasText(correction)) orientationCorrection = talvex::ReadNumber(correction->text);
    // A known azimuth replaces the circle reading as the bearing that is written.
    bearing = azimuth.GetAzimuth();
  }
  Append(bearingLine, vorn::kLabelBackBearing, Number("%.5f", ConvertAngle(bearing, 1)), list);
  return 1;
}
