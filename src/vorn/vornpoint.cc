// Point records: keyed-in grid coordinates, observations from the current
// station, stakeout differences, and the azimuths of azimuth-only records
// that later back bearings look for.
#include <new>

#include "talvex/fields.h"
#include "talvex/pointrecord.h"
#include "talvex/texts.h"
#include "text/format.h"
#include "vorn/vornconverter.h"
#include "xml/xmlchildnames.h"

namespace {

// Operation name used in the not-enough-memory messages for this handler's lines.
const char kHandler[] = "HandlePointRecord";

// Find fills one slot per name in this order, null where the child is missing; the indexes and the
// consecutive labels below rely on that order.
constexpr XmlChildNames::Name kGridNames[] = {"North", "East", "Elevation"};
constexpr XmlChildNames kGridChildNames(kGridNames);
constexpr XmlChildNames::Name kCircleNames[] = {"HorizontalCircle", "VerticalCircle", "EDMDistance",
                                                "Face"};
constexpr XmlChildNames kCircleChildNames(kCircleNames);
constexpr XmlChildNames::Name kDeltaNames[] = {"deltaNorth", "deltaEast", "deltaElevation"};
constexpr XmlChildNames kDeltaChildNames(kDeltaNames);

bool IsEmpty(const CXmlNode* node) {
  return node->text.GetLength() == 0;
}

}  // namespace

int CVornConverter::HandlePointRecord(CXmlNode* element, CXmlNode* root, CVornLineList& list) {
  (void)root;
  talvex::PointRecord point;
  // A record that Open rejects writes nothing and returns 0.
  if (!point.Open(element)) return 0;

  // Kept for later back bearings. The unique_ptr frees the record if Set throws, and release hands
  // it to the list only once it is filled.
  if (point.azimuth != nullptr) {
    std::unique_ptr<CAzimuthRec> record(new (std::nothrow) CAzimuthRec);
    if (!record) {
      throw Str("Not enough memory! (HandlePointRecord failed to create CAzimuthRec object)");
    }
    record->Set(point.sourcePoint->text, point.name->text, talvex::ReadNumber(point.azimuth->text));
    azimuths.AddTail(record.release());
  }

  if (CXmlNode* grid = point.child[talvex::kGrid]) {
    CXmlNode* found[3];
    kGridChildNames.Find(grid, found);
    // All three coordinates are required, even though an empty one is then skipped; a skipped
    // coordinate leaves its allocated line unappended.
    CXmlNode* coordinates[3] = {
        talvex::Required(found[0], "GridRecord includes no North node! Invalid Talvex file."),
        talvex::Required(found[1], "GridRecord includes no East node! Invalid Talvex file."),
        talvex::Required(found[2], "GridRecord includes no Elevation node! Invalid Talvex file.")};
    CVornLine* lines[3] = {NewLine(kHandler, list), NewLine(kHandler, list),
                           NewLine(kHandler, list)};
    OutputNameAndCode(point.name, point.code, list);
    for (int i = 0; i < 3; ++i) {
      if (IsEmpty(coordinates[i])) continue;
      double value = ConvertDistance(talvex::ReadNumber(coordinates[i]->text));
      Append(lines[i], vorn::kLabelGridNorth + i, Number("%.3f", value), list);
    }
  }

  if (CXmlNode* circle = point.child[talvex::kCircle]) {
    CXmlNode* stationId = talvex::Required(
        point.child[talvex::kStationId],
        "PointRecord (with observations) includes no StationID node! Invalid Talvex file.");
    // Observations from any other station than the current one are not ours.
    if (talvex::ReadHexId(stationId->text, talvex::kPointIdLimit) != currentStationId) return 0;

    // A new station's scale-factor line goes before its first observation
    // that is not a backsight.
    if (stationSet == 1 && !talvex::TextIs(point.classification->text, "BackSight")) {
      // stationSet is cleared only when the line was written. For a station that is not stored it
      // stays 1, so the end of the field book tries again and time stamps stay suppressed.
      if (OutputScaleFactor(kHandler, list)) stationSet = 0;
    }

    CXmlNode* found[4];
    kCircleChildNames.Find(circle, found);
    CXmlNode* horizontal = talvex::Required(
        found[0], "CircleRecord includes no HorizontalCircle node! Invalid Talvex file.");
    CXmlNode* vertical = talvex::Required(
        found[1], "CircleRecord includes no VerticalCircle node! Invalid Talvex file.");
    CXmlNode* distance = talvex::Required(
        found[2], "CircleRecord includes no EDMDistance node! Invalid Talvex file.");
    CXmlNode* faceNode =
        talvex::Required(found[3], "CircleRecord includes no Face node! Invalid Talvex file.");

    int face;
    if (talvex::TextIs(faceNode->text, "Face1")) {
      face = 1;
    } else if (talvex::TextIs(faceNode->text, "Face2")) {
      face = 2;
    } else {
      // Without a Face1 or Face2 text, the vertical reading decides: 275 gives face 2, and 85
      // gives face 1.
      face = talvex::ReadNumber(vertical->text) < 180 ? 1 : 2;
    }

    // Output order for one observation: the prism constant if it changed, then name, code, target
    // height, and the horizontal, vertical and distance lines.
    OutputTargetDetailsIfChanged(point.child[talvex::kTargetId], list);
    CVornLine* horizontalLine = NewLine(kHandler, list);
    CVornLine* verticalLine = NewLine(kHandler, list);
    CVornLine* distanceLine = NewLine(kHandler, list);
    OutputNameAndCode(point.name, point.code, list);
    OutputTargetHeight(point.child[talvex::kTargetHeight], list);

    if (!IsEmpty(horizontal)) {
      // Only the horizontal reading gets the orientation correction and normalisation; the
      // vertical reading here, and offset records, keep the raw reading.
      double angle = NormalizeAngle(talvex::ReadNumber(horizontal->text) + orientationCorrection);
      // Face 2 readings go to labels 17 and 18 instead of 7 and 8.
      Append(horizontalLine, face == 1 ? vorn::kLabelHorizontalFace1 : vorn::kLabelHorizontalFace2,
             Number("%.5f", ConvertAngle(angle, 1)), list);
    }
    if (!IsEmpty(vertical)) {
      double angle = ConvertAngle(talvex::ReadNumber(vertical->text), 1);
      Append(verticalLine, face == 1 ? vorn::kLabelVerticalFace1 : vorn::kLabelVerticalFace2,
             Number("%.5f", angle), list);
    }
    if (!IsEmpty(distance)) {
      // The scale factor multiplies the raw metres before conversion into display units.
      double slope = ConvertDistance(talvex::ReadNumber(distance->text) * scaleFactor);
      Append(distanceLine, vorn::kLabelSlopeDistance, Number("%.3f", slope), list);
    }
  }

  // Stakeout deltas are reached only when the observation, if there is one, came from the current
  // station. A missing delta group or delta child still returns 1 without lines.
  if (talvex::TextIs(point.classification->text, "Stakeout")) {
    CXmlNode* deltas = point.child[talvex::kGridDeltas];
    if (deltas == nullptr) return 1;
    CXmlNode* values[3];
    kDeltaChildNames.Find(deltas, values);
    if (values[0] == nullptr || values[1] == nullptr || values[2] == nullptr) return 1;
    CVornLine* lines[3] = {NewLine(kHandler, list), NewLine(kHandler, list),
                           NewLine(kHandler, list)};
    for (int i = 0; i < 3; ++i) {
      if (IsEmpty(values[i])) continue;
      double value = ConvertDistance(talvex::ReadNumber(values[i]->text));
      // Deltas go to labels 40, 41 and 42.
      Append(lines[i], vorn::kLabelDeltaNorth + i, Number("%.3f", value), list);
    }
  }
  return 1;
}

int CVornConverter::OutputNameAndCode(CXmlNode* name, CXmlNode* code, CVornLineList& list) {
  CVornLine* nameLine = NewLine("OutputNameAndCode", list);
  CVornLine* codeLine = NewLine("OutputNameAndCode", list);
  // The name line is written even when the name is empty; the code line is written only for a
  // non-empty code.
  Append(nameLine, vorn::kLabelPointName, name->text, list);
  if (!IsEmpty(code)) Append(codeLine, vorn::kLabelPointCode, code->text, list);
  return 1;
}

int CVornConverter::OutputTargetDetailsIfChanged(CXmlNode* targetId, CVornLineList& list) {
  if (targetId == nullptr) return 0;
  CTarget target;
  // A target that is not among those stored earlier writes nothing.
  if (!targets.FindById(talvex::ReadHexId(targetId->text, talvex::kPointIdLimit), target)) return 0;
  // The prism constant is written only when it changes.
  if (target.GetPrismConstant() == currentPrismConstant) return 0;
  // The constant is stored only after the line is allocated, so a failed allocation leaves it
  // unchanged and the next observation tries again.
  CVornLine* line = NewLine("OutputTargetDetailsIfChanged", list);
  currentPrismConstant = target.GetPrismConstant();
  Append(line, vorn::kLabelPrismConstant, Number("%.3f", ConvertDistance(currentPrismConstant)),
         list);
  return 1;
}

int CVornConverter::OutputTargetHeight(CXmlNode* targetHeight, CVornLineList& list) {
  // Unlike the prism constant, the target height is written for every observation that has one.
  if (targetHeight == nullptr || IsEmpty(targetHeight)) return 0;
  CVornLine* line = NewLine("OutputTargetDetailsIfChanged", list);
  Append(line, vorn::kLabelTargetHeight,
         Number("%.3f", ConvertDistance(talvex::ReadNumber(targetHeight->text))), list);
  return 1;
}
