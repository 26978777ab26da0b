// The context records: targets, station setups, back bearings and distance
// offsets. They store what the point records after them need; only a
// station setup writes a line of its own.
#include <cstring>
#include <memory>
#include <new>

#include "q7/q7converter.h"
#include "q7/q7recentvalue.h"
#include "talvex/required.h"
#include "text/numbers.h"

namespace {

bool SameText(const Str& a, const Str& b) {
  return a.GetLength() == b.GetLength() &&
         memcmp(a.GetChars(), b.GetChars(), static_cast<size_t>(a.GetLength())) == 0;
}

}  // namespace

int CQ7Converter::HandleTargetRecord(CXmlNode* node, CQ7LineList& /*list*/) {
  CXmlAttr* id = node->FindAttribute("ID");
  if (id == nullptr) throw Str("TargetRecord includes no ID attribute! Invalid Talvex file.");
  uint32_t targetId = talvex::ReadHexId(id->value, talvex::kRecordLimit);
  CXmlNode* constant = node->FindChild("PrismConstant");
  CXmlNode* offset = node->FindChild("PrismOffset");
  if (constant == nullptr && offset == nullptr) return 1;  // nothing to remember
  double prismConstant =
      constant ? talvex::ScanNumber(constant->text, talvex::kRecordLimit, 0.0) : 0.0;
  double prismOffset = offset ? talvex::ScanNumber(offset->text, talvex::kRecordLimit, 0.0) : 0.0;
  CTarget* target = new (std::nothrow) CTarget();
  if (target == nullptr) {
    throw Str("Not enough memory! (HandleTargetRecord failed to create CTarget object)");
  }
  target->Set(targetId, prismConstant, prismOffset);
  targets.AddTail(target);
  return 1;
}

int CQ7Converter::HandleStationRecord(CXmlNode* node, CQ7LineList& list) {
  CXmlAttr* id = node->FindAttribute("ID");
  if (id == nullptr) throw Str("StationRecord includes no ID attribute! Invalid Talvex file.");
  uint32_t stationId = talvex::ReadHexId(id->value, talvex::kRecordLimit);
  CXmlNode* name = talvex::RequiredChild(
      node, "StationName", "StationRecord includes no name node! Invalid Talvex file.");
  CXmlNode* height = node->FindChild("TheodoliteHeight");
  CXmlNode* scale = node->FindChild("ScaleFactor");
  CXmlNode* backsights = node->FindChild("NumberOfBacksightMeasurements");
  double theodoliteHeight =
      height ? talvex::ScanNumber(height->text, talvex::kRecordLimit, 0.0) : 0.0;
  double scaleFactor = scale ? talvex::ScanNumber(scale->text, talvex::kRecordLimit, 0.0) : 0.0;
  // The count is kept as a 16-bit number.
  uint16_t count =
      backsights ? static_cast<uint16_t>(talvex::ScanCount(backsights->text, talvex::kRecordLimit))
                 : uint16_t{0};

  std::unique_ptr<CStation> station(new (std::nothrow) CStation());
  if (station == nullptr) {
    throw Str("Not enough memory! (HandleStationRecord failed to create CStation object)");
  }
  station->Assign(stationId, name->text, theodoliteHeight, scaleFactor, 0.0);
  stations.AddTail(station.release());

  CQ7Line* line = NewLine(list, "HandleStationRecord");
  line->SetLine(kKindStation, "TI", "STATIONIERUNG", "", 0.0, "", "", 0.0, "", "", 0.0, "", ' ');
  list.AddTail(line);

  stationSet = 1;
  currentStationId = stationId;
  backsightCount = count;
  return 1;
}

int CQ7Converter::HandleBackBearingRecord(CXmlNode* node, CQ7LineList& /*list*/) {
  CXmlNode* stationName = node->FindChild("Station");
  if (stationName == nullptr) return 0;
  CStation station;
  if (!stations.FindById(currentStationId, station)) return 0;
  // A back bearing of another setup than the current one is passed over.
  if (!SameText(station.GetName(), stationName->text)) return 0;
  CXmlNode* backSight = node->FindChild("BackSight");
  CXmlNode* correction = node->FindChild("OrientationCorrection");
  if (correction == nullptr || correction->text.GetLength() == 0) return 0;

  double value = ReadDouble(correction->text.GetChars());
  station.SetOrientationCorrection(value);
  stations.Replace(station);

  // The point records turn their angles by the correction only when the
  // backsight point was observed by azimuth from this station earlier; a
  // back bearing without a BackSight names no such observation.
  orientationCorrection = 0.0;
  CAzimuthRec azimuth;
  if (backSight != nullptr && azimuths.Find(stationName->text, backSight->text, azimuth)) {
    orientationCorrection = value;
  }
  return 0;
}

int CQ7Converter::HandleDistanceOffsetRecord(CXmlNode* node, CQ7LineList& /*list*/) {
  CXmlNode* pointName = talvex::RequiredChild(
      node, "PointName", "DistanceOffsetRecord includes no PointName! Invalid Talvex file.");
  CXmlNode* direction = talvex::RequiredChild(
      node, "Direction", "DistanceOffsetRecord includes no Direction! Invalid Talvex file.");
  CXmlNode* distance = talvex::RequiredChild(
      node, "Distance", "DistanceOffsetRecord includes no Distance! Invalid Talvex file.");
  offsetPointName = pointName->text;
  offsetDirection = direction->text;
  offsetDistance = ReadDouble(distance->text.GetChars());
  return 1;
}
