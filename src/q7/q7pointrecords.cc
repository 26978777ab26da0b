// HandlePointRecord: one PointRecord of the field book becomes, in this
// order, an info line, the context lines that changed, a distance-offset
// line, the point's data line, stakeout delta lines, its reduced
// coordinates and, after the last backsight of a setup, the station block.
#include <cstring>
#include <memory>
#include <new>

#include "q7/q7converter.h"
#include "q7/q7label.h"
#include "q7/q7read.h"
#include "text/numbers.h"

namespace {

// IDs of point records are read from their first 100 bytes.
constexpr int32_t kIdLimit = 100;
const char kLineOperation[] = "HandlePointRecord";

// One value block of a line: code, number, unit tag. An empty code leaves
// the block blank.
struct Block {
  const char* code = "";
  double value = 0.0;
  const char* unit = "";
};

CXmlNode* Require(CXmlNode* parent, const char* name, const char* message) {
  CXmlNode* child = parent->FindChild(name);
  if (child == nullptr) throw Str(message);
  return child;
}

double Number(const CXmlNode* node) {
  return ReadDouble(node->text.GetChars());
}

bool SameText(const Str& a, const Str& b) {
  return a.GetLength() == b.GetLength() &&
         memcmp(a.GetChars(), b.GetChars(), static_cast<size_t>(a.GetLength())) == 0;
}

// The distance-offset code for a Direction text; empty for an unknown one.
const char* OffsetCode(const Str& direction) {
  if (direction == "In") return "Tv";
  if (direction == "Out") return "Th";
  if (direction == "Left") return "Tl";
  if (direction == "Right") return "Tr";
  return "";
}

}  // namespace

int CQ7Converter::HandlePointRecord(CXmlNode* node, CXmlNode* root, CQ7LineList& list) {
  // A record without Deleted counts as not deleted.
  CXmlNode* deleted = node->FindChild("Deleted");
  if (deleted != nullptr && deleted->text != "false") return 1;

  CXmlNode* name = Require(node, "Name", "PointRecord includes no Name node! Invalid Talvex file.");
  CXmlNode* code = Require(node, "Code", "PointRecord includes no Code node! Invalid Talvex file.");
  CXmlAttr* idAttribute = node->FindAttribute("ID");
  if (idAttribute == nullptr)
    throw Str("PointRecord includes no ID attribute! Invalid Talvex file.");
  CXmlNode* surveyMethod = Require(
      node, "SurveyMethod", "PointRecord includes no SurveyMethod node! Invalid Talvex file.");
  CXmlNode* classification = Require(
      node, "Classification", "PointRecord includes no Classification node! Invalid Talvex file.");
  CXmlNode* method =
      Require(node, "Method", "PointRecord includes no Method node! Invalid Talvex file.");
  Str label = Q7PointLabel(name->text, code->text);
  uint32_t recordId = Q7ReadId(idAttribute->value, kIdLimit);
  int result = 0;

  if (method->text == "AzimuthOnly") {
    CXmlNode* azimuthNode =
        Require(node, "Azimuth", "PointRecord includes no Azimuth node! Invalid Talvex file.");
    CXmlNode* sourcePoint = Require(
        node, "SourcePoint", "PointRecord includes no SourcePoint node! Invalid Talvex file.");
    double azimuth = Number(azimuthNode);
    std::unique_ptr<CAzimuthRec> record(new (std::nothrow) CAzimuthRec());
    if (record == nullptr) {
      throw Str("Not enough memory! (HandlePointRecord failed to create CAzimuthRec object)");
    }
    record->Set(sourcePoint->text, name->text, azimuth);
    azimuths.AddTail(record.release());
    // The azimuth is shown as read: no orientation correction.
    std::unique_ptr<CQ7Line> line(NewLine(kLineOperation));
    line->SetLine(kKindAzimuth, "TI", label.GetChars(), "", 0.0, "", "Hz", ConvertAngle(azimuth, 1),
                  AngleTag(), "", 0.0, "", 'I');
    list.AddTail(line.release());
  }

  // Face pairing: the second of two records with one non-zero
  // CombinedFaceID repeats no info or context lines.
  bool secondFace = false;
  if (CXmlNode* face = node->FindChild("CombinedFaceID")) {
    uint32_t faceId = Q7ReadId(face->text, kIdLimit);
    secondFace = faceId != 0 && faceId == lastFaceId;
    lastFaceId = faceId;
  }

  Block blocks[3];
  char endMark = ' ';
  int16_t kind = 0;
  int32_t gridFlag = 0;
  CXmlNode* grid = node->FindChild("Grid");
  if (grid != nullptr) {
    CXmlNode* east =
        Require(grid, "East", "GridRecord includes no East node! Invalid Talvex file.");
    blocks[0] = {"Y", ConvertDistance(Number(east)), DistanceTag()};
    CXmlNode* north =
        Require(grid, "North", "GridRecord includes no North node! Invalid Talvex file.");
    blocks[1] = {"X", ConvertDistance(Number(north)), DistanceTag()};
    CXmlNode* elevation =
        Require(grid, "Elevation", "GridRecord includes no Elev node! Invalid Talvex file.");
    if (elevation->text.GetLength() > 0) {
      blocks[2] = {"Z", ConvertDistance(Number(elevation)), DistanceTag()};
    }
    bool resection = method->text == "Resection";
    endMark = resection ? 'C' : 'I';
    kind = resection ? kKindResection : kKindGrid;
    gridFlag = 1;
  }
  CXmlNode* circle = node->FindChild("Circle");
  if (circle != nullptr) {
    // An empty reading leaves its block as it was.
    CXmlNode* horizontal =
        Require(circle, "HorizontalCircle",
                "CircleRecord includes no HorizontalCircle node! Invalid Talvex file.");
    if (horizontal->text.GetLength() > 0) {
      // Not reduced into a full circle.
      blocks[1] = {"Hz", ConvertAngle(Number(horizontal) + orientationCorrection, 1), AngleTag()};
    }
    CXmlNode* vertical =
        Require(circle, "VerticalCircle",
                "CircleRecord includes no VerticalCircle node! Invalid Talvex file.");
    if (vertical->text.GetLength() > 0) {
      blocks[2] = {"V1", ConvertAngle(Number(vertical), 1), AngleTag()};
    }
    CXmlNode* distance = Require(circle, "EDMDistance",
                                 "CircleRecord includes no EDMDistance node! Invalid Talvex file.");
    if (distance->text.GetLength() > 0) {
      blocks[0] = {"D", ConvertDistance(Number(distance)), DistanceTag()};
    }
    endMark = 'M';
    kind = kKindObserved;
    gridFlag = 0;
  }

  if (grid != nullptr || circle != nullptr) {
    bool hasStation = false;
    uint32_t stationId = 0;
    uint32_t targetId = 0;
    double targetHeight = 0.0;
    double pressure = 1013.0;
    double temperature = 20.0;
    if (CXmlNode* station = node->FindChild("StationID")) {
      hasStation = true;
      stationId = Q7ReadId(station->text, kIdLimit);
    }
    if (CXmlNode* target = node->FindChild("TargetID")) targetId = Q7ReadId(target->text, kIdLimit);
    if (CXmlNode* height = node->FindChild("TargetHeight")) targetHeight = Number(height);
    CXmlNode* pressureNode = node->FindChild("Pressure");
    if (pressureNode != nullptr && pressureNode->text.GetLength() > 0) {
      pressure = Number(pressureNode);
    }
    CXmlNode* temperatureNode = node->FindChild("Temperature");
    if (temperatureNode != nullptr && temperatureNode->text.GetLength() > 0) {
      temperature = Number(temperatureNode);
    }

    Str matchName = name->text;
    if (!secondFace && surveyMethod->text != "KeyedIn") {
      const char* info = nullptr;
      if (classification->text == "Normal") {
        info = "KOORDINATEN/AUFNAHME/";
      } else if (classification->text == "Stakeout") {
        info = "KOORDINATEN/ABSTECKUNG/";
        // A staked-out point is named by its code, as it stands.
        matchName = code->text;
        label = code->text;
      }
      if (info != nullptr) {
        std::unique_ptr<CQ7Line> line(NewLine(kLineOperation));
        line->SetLine(kKindStation, "TI", info, "", 0.0, "", "", 0.0, "", "", 0.0, "", ' ');
        line->SetRecordId(static_cast<int32_t>(recordId));
        line->SetGridFlag(gridFlag);
        list.AddTail(line.release());
      }
    }

    if (hasStation && !secondFace) {
      OutputObservationContext(stationId, targetId, targetHeight, temperature, pressure, recordId,
                               gridFlag, list);
    }

    // The offset stays in force: a later record of the same name gets the
    // line again.
    if (SameText(matchName, offsetPointName)) {
      std::unique_ptr<CQ7Line> line(NewLine(kLineOperation));
      line->SetLine(kKindStation, "PI1", label.GetChars(), OffsetCode(offsetDirection),
                    ConvertDistance(offsetDistance), DistanceTag(), "", 0.0, "", "", 0.0, "", 'I');
      line->SetRecordId(static_cast<int32_t>(recordId));
      list.AddTail(line.release());
    }

    std::unique_ptr<CQ7Line> data(NewLine(kLineOperation));
    data->SetLine(kind, "PI1", label.GetChars(), blocks[0].code, blocks[0].value, blocks[0].unit,
                  blocks[1].code, blocks[1].value, blocks[1].unit, blocks[2].code, blocks[2].value,
                  blocks[2].unit, endMark);
    data->SetRecordId(static_cast<int32_t>(recordId));
    data->SetGridFlag(gridFlag);
    list.AddTail(data.release());
    result = 1;

    CXmlNode* polar = node->FindChild("Polar");
    CXmlNode* horizontalDistance = polar ? polar->FindChild("HorizontalDistance") : nullptr;
    CXmlNode* verticalDistance = polar ? polar->FindChild("VerticalDistance") : nullptr;
    if (horizontalDistance != nullptr && verticalDistance != nullptr) {
      std::unique_ptr<CQ7Line> line(NewLine(kLineOperation));
      line->SetLine(kind, "PI1", label.GetChars(), "vl", ConvertDistance(Number(verticalDistance)),
                    DistanceTag(), "", 0.0, "", "vq", ConvertDistance(Number(horizontalDistance)),
                    DistanceTag(), 'C');
      line->SetRecordId(static_cast<int32_t>(recordId));
      line->SetGridFlag(gridFlag);
      list.AddTail(line.release());
    }

    CXmlNode* deltas = classification->text == "Stakeout" ? node->FindChild("GridDeltas") : nullptr;
    CXmlNode* deltaNorth = deltas ? deltas->FindChild("deltaNorth") : nullptr;
    CXmlNode* deltaEast = deltas ? deltas->FindChild("deltaEast") : nullptr;
    CXmlNode* deltaElevation = deltas ? deltas->FindChild("deltaElevation") : nullptr;
    if (deltaNorth != nullptr && deltaEast != nullptr && deltaElevation != nullptr) {
      // deltaNorth is shown as "dy" and deltaEast as "dx" (unlike the Grid
      // data line, where East is "Y"); files written so far have it so.
      std::unique_ptr<CQ7Line> line(NewLine(kLineOperation));
      line->SetLine(kind, "PI1", label.GetChars(), "dy", ConvertDistance(Number(deltaNorth)),
                    DistanceTag(), "dx", ConvertDistance(Number(deltaEast)), DistanceTag(), "dz",
                    ConvertDistance(Number(deltaElevation)), DistanceTag(), 'C');
      line->SetRecordId(static_cast<int32_t>(recordId));
      line->SetGridFlag(gridFlag);
      list.AddTail(line.release());
    }
  }

  // Points without coordinates of their own take them from the Reductions.
  if (grid == nullptr) HandlePoint(root->FindChild("Reductions"), recordId, list, code->text);

  if (stationSet && classification->text == "BackSight") {
    if (backsightCount > 0) --backsightCount;
    if (backsightCount == 0) OutputPendingStation(list);
  }
  return result;
}
