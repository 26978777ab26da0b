// Point records: keyed-in grid coordinates, observations from the current
// station, stakeout differences, and the azimuths of azimuth-only records
// that later back bearings look for.
#include <new>

#include "talvex/fields.h"
#include "text/format.h"
#include "vorn/vornconverter.h"
#include "xml/xmlchildnames.h"

namespace {

const char kHandler[] = "HandlePointRecord";

// The children a point record's conversion reads, found in one walk.
enum PointChild {
  kDeleted,
  kName,
  kCode,
  kSurveyMethod,
  kClassification,
  kMethod,
  kAzimuth,
  kSourcePoint,
  kGrid,
  kCircle,
  kStationId,
  kTargetId,
  kTargetHeight,
  kGridDeltas,
  kPointChildren
};
constexpr XmlChildNames::Name kPointNames[kPointChildren] = {
    "Deleted",   "Name",     "Code",         "SurveyMethod", "Classification",
    "Method",    "Azimuth",  "SourcePoint",  "Grid",         "Circle",
    "StationID", "TargetID", "TargetHeight", "GridDeltas"};
constexpr XmlChildNames kPointChildNames(kPointNames);

constexpr XmlChildNames::Name kGridNames[] = {"North", "East", "Elevation"};
constexpr XmlChildNames kGridChildNames(kGridNames);
constexpr XmlChildNames::Name kCircleNames[] = {"HorizontalCircle", "VerticalCircle", "EDMDistance",
                                                "Face"};
constexpr XmlChildNames kCircleChildNames(kCircleNames);
constexpr XmlChildNames::Name kDeltaNames[] = {"deltaNorth", "deltaEast", "deltaElevation"};
constexpr XmlChildNames kDeltaChildNames(kDeltaNames);

CXmlNode* Require(CXmlNode* node, const char* message) {
  if (node == nullptr) throw Str(message);
  return node;
}

bool IsEmpty(const CXmlNode* node) {
  return node->text.GetLength() == 0;
}

}  // namespace

int CVornConverter::HandlePointRecord(CXmlNode* element, CXmlNode* root, CVornLineList& list) {
  (void)root;
  CXmlNode* child[kPointChildren];
  kPointChildNames.Find(element, child);
  // A record without Deleted counts as not deleted.
  CXmlNode* deleted = child[kDeleted];
  if (deleted != nullptr && deleted->text != "false") return 0;

  CXmlNode* name = Require(child[kName], "PointRecord includes no Name node! Invalid Talvex file.");
  CXmlNode* code = Require(child[kCode], "PointRecord includes no Code node! Invalid Talvex file.");
  if (element->FindAttribute("ID") == nullptr) {
    throw Str("PointRecord includes no ID attribute! Invalid Talvex file.");
  }
  Require(child[kSurveyMethod], "PointRecord includes no SurveyMethod node! Invalid Talvex file.");
  CXmlNode* classification = Require(
      child[kClassification], "PointRecord includes no Classification node! Invalid Talvex file.");
  CXmlNode* method =
      Require(child[kMethod], "PointRecord includes no Method node! Invalid Talvex file.");

  if (method->text == "AzimuthOnly") {
    CXmlNode* azimuth =
        Require(child[kAzimuth], "PointRecord includes no Azimuth node! Invalid Talvex file.");
    CXmlNode* source = Require(child[kSourcePoint],
                               "PointRecord includes no SourcePoint node! Invalid Talvex file.");
    std::unique_ptr<CAzimuthRec> record(new (std::nothrow) CAzimuthRec);
    if (!record) {
      throw Str("Not enough memory! (HandlePointRecord failed to create CAzimuthRec object)");
    }
    record->Set(source->text, name->text, talvex::ReadNumber(azimuth->text));
    azimuths.AddTail(record.release());
  }

  if (CXmlNode* grid = child[kGrid]) {
    CXmlNode* found[3];
    kGridChildNames.Find(grid, found);
    CXmlNode* coordinates[3] = {
        Require(found[0], "GridRecord includes no North node! Invalid Talvex file."),
        Require(found[1], "GridRecord includes no East node! Invalid Talvex file."),
        Require(found[2], "GridRecord includes no Elevation node! Invalid Talvex file.")};
    CVornLine* lines[3] = {NewLine(kHandler, list), NewLine(kHandler, list),
                           NewLine(kHandler, list)};
    OutputNameAndCode(name, code, list);
    for (int i = 0; i < 3; ++i) {
      if (IsEmpty(coordinates[i])) continue;
      double value = ConvertDistance(talvex::ReadNumber(coordinates[i]->text));
      Append(lines[i], 37 + i, Number("%.3f", value), list);
    }
  }

  if (CXmlNode* circle = child[kCircle]) {
    CXmlNode* stationId =
        Require(child[kStationId],
                "PointRecord (with observations) includes no StationID node! Invalid Talvex file.");
    // Observations from any other station than the current one are not ours.
    if (talvex::ReadHexId(stationId->text, talvex::kPointIdLimit) != currentStationId) return 0;

    // A new station's scale-factor line goes before its first observation
    // that is not a backsight.
    if (stationSet == 1 && classification->text != "BackSight") {
      if (OutputScaleFactor(kHandler, list)) stationSet = 0;
    }

    CXmlNode* found[4];
    kCircleChildNames.Find(circle, found);
    CXmlNode* horizontal =
        Require(found[0], "CircleRecord includes no HorizontalCircle node! Invalid Talvex file.");
    CXmlNode* vertical =
        Require(found[1], "CircleRecord includes no VerticalCircle node! Invalid Talvex file.");
    CXmlNode* distance =
        Require(found[2], "CircleRecord includes no EDMDistance node! Invalid Talvex file.");
    CXmlNode* faceNode =
        Require(found[3], "CircleRecord includes no Face node! Invalid Talvex file.");

    int face;
    if (faceNode->text == "Face1") {
      face = 1;
    } else if (faceNode->text == "Face2") {
      face = 2;
    } else {
      face = talvex::ReadNumber(vertical->text) < 180 ? 1 : 2;
    }

    OutputTargetDetailsIfChanged(child[kTargetId], list);
    CVornLine* horizontalLine = NewLine(kHandler, list);
    CVornLine* verticalLine = NewLine(kHandler, list);
    CVornLine* distanceLine = NewLine(kHandler, list);
    OutputNameAndCode(name, code, list);
    OutputTargetHeight(child[kTargetHeight], list);

    if (!IsEmpty(horizontal)) {
      double angle = NormalizeAngle(talvex::ReadNumber(horizontal->text) + orientationCorrection);
      Append(horizontalLine, face == 1 ? 7 : 17, Number("%.5f", ConvertAngle(angle, 1)), list);
    }
    if (!IsEmpty(vertical)) {
      double angle = ConvertAngle(talvex::ReadNumber(vertical->text), 1);
      Append(verticalLine, face == 1 ? 8 : 18, Number("%.5f", angle), list);
    }
    if (!IsEmpty(distance)) {
      double slope = ConvertDistance(talvex::ReadNumber(distance->text) * scaleFactor);
      Append(distanceLine, 9, Number("%.3f", slope), list);
    }
  }

  if (classification->text == "Stakeout") {
    CXmlNode* deltas = child[kGridDeltas];
    if (deltas == nullptr) return 1;
    CXmlNode* values[3];
    kDeltaChildNames.Find(deltas, values);
    if (values[0] == nullptr || values[1] == nullptr || values[2] == nullptr) return 1;
    CVornLine* lines[3] = {NewLine(kHandler, list), NewLine(kHandler, list),
                           NewLine(kHandler, list)};
    for (int i = 0; i < 3; ++i) {
      if (IsEmpty(values[i])) continue;
      double value = ConvertDistance(talvex::ReadNumber(values[i]->text));
      Append(lines[i], 40 + i, Number("%.3f", value), list);
    }
  }
  return 1;
}

int CVornConverter::OutputNameAndCode(CXmlNode* name, CXmlNode* code, CVornLineList& list) {
  CVornLine* nameLine = NewLine("OutputNameAndCode", list);
  CVornLine* codeLine = NewLine("OutputNameAndCode", list);
  Append(nameLine, 5, name->text, list);
  if (!IsEmpty(code)) Append(codeLine, 4, code->text, list);
  return 1;
}

int CVornConverter::OutputTargetDetailsIfChanged(CXmlNode* targetId, CVornLineList& list) {
  if (targetId == nullptr) return 0;
  CTarget target;
  if (!targets.FindById(talvex::ReadHexId(targetId->text, talvex::kPointIdLimit), target)) return 0;
  // The prism constant is written only when it changes.
  if (target.GetPrismConstant() == currentPrismConstant) return 0;
  CVornLine* line = NewLine("OutputTargetDetailsIfChanged", list);
  currentPrismConstant = target.GetPrismConstant();
  Append(line, 33, Number("%.3f", ConvertDistance(currentPrismConstant)), list);
  return 1;
}

int CVornConverter::OutputTargetHeight(CXmlNode* targetHeight, CVornLineList& list) {
  if (targetHeight == nullptr || IsEmpty(targetHeight)) return 0;
  CVornLine* line = NewLine("OutputTargetDetailsIfChanged", list);
  Append(line, 6, Number("%.3f", ConvertDistance(talvex::ReadNumber(targetHeight->text))), list);
  return 1;
}
