// HandlePointRecord: one PointRecord of the field book becomes, in this
// order, an info line, the context lines that changed, a distance-offset
// line, the point's data line, stakeout delta lines, its reduced
// coordinates and, after the last backsight of a setup, the station block.
#include <cstring>
#include <memory>
#include <new>

#include "q7/q7converter.h"
#include "q7/q7label.h"
#include "q7/q7recentvalue.h"
#include "talvex/pointrecord.h"
#include "talvex/texts.h"
#include "text/numbers.h"
#include "xml/xmlchildnames.h"

namespace {

const char kLineOperation[] = "HandlePointRecord";

constexpr XmlChildNames::Name kGridChildren[] = {"East", "North", "Elevation"};
constexpr XmlChildNames::Name kCircleChildren[] = {"HorizontalCircle", "VerticalCircle",
                                                   "EDMDistance"};
constexpr XmlChildNames::Name kPolarChildren[] = {"HorizontalDistance", "VerticalDistance"};
constexpr XmlChildNames::Name kDeltaChildren[] = {"deltaNorth", "deltaEast", "deltaElevation"};
// Find fills its output array in the order of the names in these lists; the code treats a child it
// does not find as null.
constexpr XmlChildNames kGridNames(kGridChildren);
constexpr XmlChildNames kCircleNames(kCircleChildren);
constexpr XmlChildNames kPolarNames(kPolarChildren);
constexpr XmlChildNames kDeltaNames(kDeltaChildren);

// One value block of a line: code, number, unit tag. An empty code leaves
// the block blank.
struct Block {
  const char* code = "";
  double value = 0.0;
  const char* unit = "";
};

double Number(const CXmlNode* node) {
  return ReadDouble(node->text.GetChars());
}

double ReadNumber(const Str& text) {
  return ReadDouble(text.GetChars());
}

// A plain function, so recentStationId and recentTargetId are always fed the same reader, which
// their cached values depend on.
uint32_t ReadRecordId(const Str& text) {
  return talvex::ReadHexId(text, talvex::kPointIdLimit);
}

// Byte-wise and case-sensitive; the lengths are compared first, so memcmp never reads past the
// shorter text.
bool SameText(const Str& a, const Str& b) {
  return a.GetLength() == b.GetLength() &&
         memcmp(a.GetChars(), b.GetChars(), static_cast<size_t>(a.GetLength())) == 0;
}

// The distance-offset code for a Direction text; empty for an unknown one.
const char* OffsetCode(const Str& direction) {
  if (talvex::TextIs(direction, "In")) return "Tv";
  if (talvex::TextIs(direction, "Out")) return "Th";
  if (talvex::TextIs(direction, "Left")) return "Tl";
  if (talvex::TextIs(direction, "Right")) return "Tr";
  return "";
}

}  // namespace

// After a successful Open, returns 1 only when the data line was written, that is, when the record
// has a Grid or a Circle child; reduction, azimuth and station lines leave the result at 0.
int CQ7Converter::HandlePointRecord(CXmlNode* node, CXmlNode* root, CQ7LineList& list) {
  talvex::PointRecord point;
  if (!point.Open(node)) return 1;
  CXmlNode* const* child = point.child;
  CXmlNode* name = point.name;
  CXmlNode* code = point.code;
  CXmlNode* surveyMethod = point.surveyMethod;
  CXmlNode* classification = point.classification;
  CXmlNode* method = point.method;
  // One byte more than the label size, for the terminating NUL that Q7WritePointLabel leaves.
  char pointLabel[kQ7PointLabelSize + 1];
  Q7WritePointLabel(name->text, code->text, pointLabel);
  const char* label = pointLabel;
  // The record ID (hexadecimal, first kPointIdLimit bytes) tags the lines below and is the key
  // that HandlePoint looks up in the Reductions.
  uint32_t recordId = talvex::ReadHexId(point.id->value, talvex::kPointIdLimit);
  int result = 0;

  // An AzimuthOnly record is also stored in azimuths, linking its source point to this name;
  // processing goes on after the line, so any Grid or Circle child still gives its lines.
  if (talvex::TextIs(method->text, "AzimuthOnly")) {
    CXmlNode* sourcePoint = point.sourcePoint;
    double azimuth = Number(point.azimuth);
    std::unique_ptr<CAzimuthRec> record(new (std::nothrow) CAzimuthRec());
    if (record == nullptr) {
      throw Str("Not enough memory! (HandlePointRecord failed to create CAzimuthRec object)");
    }
    record->Set(sourcePoint->text, name->text, azimuth);
    azimuths.AddTail(record.release());
    // The azimuth is shown as read: no orientation correction.
    CQ7Line* line = NewLine(list, kLineOperation);
    line->SetLine(kKindAzimuth, "TI", label, "", 0.0, "", "Hz", ConvertAngle(azimuth, 1),
                  AngleTag(), "", 0.0, "", 'I');
    list.AddTail(line);
  }

  // Face pairing: the second of two records with one non-zero
  // CombinedFaceID repeats no info or context lines.
  bool secondFace = false;
  // lastFaceId changes with every record that has the child. IDs 5, 5, 5 make the second and third
  // records second faces; IDs 0, 0 make neither one.
  if (CXmlNode* face = child[talvex::kCombinedFaceId]) {
    uint32_t faceId = talvex::ReadHexId(face->text, talvex::kPointIdLimit);
    secondFace = faceId != 0 && faceId == lastFaceId;
    lastFaceId = faceId;
  }

  // Slots: Grid fills Y (East), X (North), Z; Circle fills D, Hz, V1 into slots 0, 1, 2. With both
  // children present, an empty Circle reading keeps the Grid value. For example, an empty
  // EDMDistance leaves Y in slot 0 beside Hz and V1.
  Block blocks[3];
  char endMark = ' ';
  int16_t kind = 0;
  int32_t gridFlag = 0;
  CXmlNode* grid = child[talvex::kGrid];
  if (grid != nullptr) {
    CXmlNode* coordinates[3];
    kGridNames.Find(grid, coordinates);
    CXmlNode* east =
        talvex::Required(coordinates[0], "GridRecord includes no East node! Invalid Talvex file.");
    blocks[0] = {"Y", ConvertDistance(Number(east)), DistanceTag()};
    CXmlNode* north =
        talvex::Required(coordinates[1], "GridRecord includes no North node! Invalid Talvex file.");
    blocks[1] = {"X", ConvertDistance(Number(north)), DistanceTag()};
    CXmlNode* elevation =
        talvex::Required(coordinates[2], "GridRecord includes no Elev node! Invalid Talvex file.");
    // An empty Elevation leaves the Z block blank rather than writing 0.
    if (elevation->text.GetLength() > 0) {
      blocks[2] = {"Z", ConvertDistance(Number(elevation)), DistanceTag()};
    }
    bool resection = talvex::TextIs(method->text, "Resection");
    endMark = resection ? 'C' : 'I';
    kind = resection ? kKindResection : kKindGrid;
    gridFlag = 1;
  }
  CXmlNode* circle = child[talvex::kCircle];
  // Circle is handled after Grid, so when both are present its end mark, kind and gridFlag 0 win.
  if (circle != nullptr) {
    CXmlNode* readings[3];
    kCircleNames.Find(circle, readings);
    // An empty reading leaves its block as it was.
    CXmlNode* horizontal = talvex::Required(
        readings[0], "CircleRecord includes no HorizontalCircle node! Invalid Talvex file.");
    if (horizontal->text.GetLength() > 0) {
      // Not reduced into a full circle.
      blocks[1] = {"Hz", ConvertAngle(Number(horizontal) + orientationCorrection, 1), AngleTag()};
    }
    CXmlNode* vertical = talvex::Required(
        readings[1], "CircleRecord includes no VerticalCircle node! Invalid Talvex file.");
    if (vertical->text.GetLength() > 0) {
      blocks[2] = {"V1", ConvertAngle(Number(vertical), 1), AngleTag()};
    }
    CXmlNode* distance = talvex::Required(
        readings[2], "CircleRecord includes no EDMDistance node! Invalid Talvex file.");
    if (distance->text.GetLength() > 0) {
      blocks[0] = {"D", ConvertDistance(Number(distance)), DistanceTag()};
    }
    endMark = 'M';
    kind = kKindObserved;
    gridFlag = 0;
  }

  // Missing or empty pressure and temperature give 1013 and 20. An empty StationId, TargetId or
  // TargetHeight text is still read through its cache.
  if (grid != nullptr || circle != nullptr) {
    bool hasStation = false;
    uint32_t stationId = 0;
    uint32_t targetId = 0;
    double targetHeight = 0.0;
    double pressure = 1013.0;
    double temperature = 20.0;
    if (CXmlNode* station = child[talvex::kStationId]) {
      hasStation = true;
      stationId = recentStationId.Get(station->text, ReadRecordId);
    }
    if (CXmlNode* target = child[talvex::kTargetId]) {
      targetId = recentTargetId.Get(target->text, ReadRecordId);
    }
    if (CXmlNode* height = child[talvex::kTargetHeight]) {
      targetHeight = recentTargetHeight.Get(height->text, ReadNumber);
    }
    CXmlNode* pressureNode = child[talvex::kPressure];
    if (pressureNode != nullptr && pressureNode->text.GetLength() > 0) {
      pressure = recentPressure.Get(pressureNode->text, ReadNumber);
    }
    CXmlNode* temperatureNode = child[talvex::kTemperature];
    if (temperatureNode != nullptr && temperatureNode->text.GetLength() > 0) {
      temperature = recentTemperature.Get(temperatureNode->text, ReadNumber);
    }

    const Str* matchName = &name->text;
    // An info line is written only for a first face that was not keyed in, and only for Normal or
    // Stakeout points.
    if (!secondFace && !talvex::TextIs(surveyMethod->text, "KeyedIn")) {
      const char* info = nullptr;
      if (talvex::TextIs(classification->text, "Normal")) {
        info = "KOORDINATEN/AUFNAHME/";
      } else if (talvex::TextIs(classification->text, "Stakeout")) {
        info = "KOORDINATEN/ABSTECKUNG/";
        // A staked-out point is named by its code, as it stands.
        matchName = &code->text;
        // Only here, so a Stakeout record that is a second face or keyed in keeps its name label
        // and is matched against the offset by name.
        label = code->text.GetChars();
      }
      if (info != nullptr) {
        CQ7Line* line = NewLine(list, kLineOperation);
        line->SetLine(kKindStation, "TI", info, "", 0.0, "", "", 0.0, "", "", 0.0, "", ' ');
        line->SetRecordId(static_cast<int32_t>(recordId));
        line->SetGridFlag(gridFlag);
        list.AddTail(line);
      }
    }

    // The context lines need a StationId child; the target and weather values fall back to the
    // defaults above when their children are missing.
    if (hasStation && !secondFace) {
      OutputObservationContext(stationId, targetId, targetHeight, temperature, pressure, recordId,
                               gridFlag, list);
    }

    // The offset stays in force: a later record of the same name gets the
    // line again.
    if (SameText(*matchName, offsetPointName)) {
      CQ7Line* line = NewLine(list, kLineOperation);
      // OffsetCode maps the stored Direction; an unknown one gives a blank code block while the
      // distance is still written.
      line->SetLine(kKindStation, "PI1", label, OffsetCode(offsetDirection),
                    ConvertDistance(offsetDistance), DistanceTag(), "", 0.0, "", "", 0.0, "", 'I');
      line->SetRecordId(static_cast<int32_t>(recordId));
      list.AddTail(line);
    }

    // The point's main line carries the blocks gathered from Grid and Circle, with the kind and
    // end mark of whichever was handled last.
    CQ7Line* data = NewLine(list, kLineOperation);
    data->SetLine(kind, "PI1", label, blocks[0].code, blocks[0].value, blocks[0].unit,
                  blocks[1].code, blocks[1].value, blocks[1].unit, blocks[2].code, blocks[2].value,
                  blocks[2].unit, endMark);
    data->SetRecordId(static_cast<int32_t>(recordId));
    data->SetGridFlag(gridFlag);
    list.AddTail(data);
    result = 1;

    // Both Polar distances are needed. Vertical goes in the first block, horizontal in the third,
    // and the middle block stays blank.
    CXmlNode* distances[2] = {nullptr, nullptr};
    if (child[talvex::kPolar] != nullptr) kPolarNames.Find(child[talvex::kPolar], distances);
    CXmlNode* horizontalDistance = distances[0];
    CXmlNode* verticalDistance = distances[1];
    if (horizontalDistance != nullptr && verticalDistance != nullptr) {
      CQ7Line* line = NewLine(list, kLineOperation);
      line->SetLine(kind, "PI1", label, "vl", ConvertDistance(Number(verticalDistance)),
                    DistanceTag(), "", 0.0, "", "vq", ConvertDistance(Number(horizontalDistance)),
                    DistanceTag(), 'C');
      line->SetRecordId(static_cast<int32_t>(recordId));
      line->SetGridFlag(gridFlag);
      list.AddTail(line);
    }

    CXmlNode* deltas[3] = {nullptr, nullptr, nullptr};
    // The deltas are written only for the Stakeout classification, and only when all three
    // children are found.
    if (child[talvex::kGridDeltas] != nullptr && talvex::TextIs(classification->text, "Stakeout")) {
      kDeltaNames.Find(child[talvex::kGridDeltas], deltas);
    }
    CXmlNode* deltaNorth = deltas[0];
    CXmlNode* deltaEast = deltas[1];
    CXmlNode* deltaElevation = deltas[2];
    if (deltaNorth != nullptr && deltaEast != nullptr && deltaElevation != nullptr) {
      // deltaNorth is shown as "dy" and deltaEast as "dx" (unlike the Grid
      // data line, where East is "Y"); files written so far have it so.
      CQ7Line* line = NewLine(list, kLineOperation);
      line->SetLine(kind, "PI1", label, "dy", ConvertDistance(Number(deltaNorth)), DistanceTag(),
                    "dx", ConvertDistance(Number(deltaEast)), DistanceTag(), "dz",
                    ConvertDistance(Number(deltaElevation)), DistanceTag(), 'C');
      line->SetRecordId(static_cast<int32_t>(recordId));
      line->SetGridFlag(gridFlag);
      list.AddTail(line);
    }
  }

  // Points without coordinates of their own take them from the Reductions.
  if (grid == nullptr) {
    // With givenReductions set, HandlePoint ignores this argument and uses that index. Otherwise
    // it rebuilds its own index only when this Reductions node differs from the one last indexed.
    // Circle-only and AzimuthOnly records take this path too.
    CXmlNode* reductions = givenReductions != nullptr ? nullptr : root->FindChild("Reductions");
    HandlePoint(reductions, recordId, list, code->text);
  }

  // Each BackSight while a station is set counts down. With a count of 2, the second backsight
  // reaches 0 and writes the pending station; once the count is at 0, every further backsight
  // calls OutputPendingStation again.
  if (stationSet && talvex::TextIs(classification->text, "BackSight")) {
    if (backsightCount > 0) --backsightCount;
    if (backsightCount == 0) OutputPendingStation(list);
  }
  return result;
}
