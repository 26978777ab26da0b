// Distance offsets, and what the end of the field book still owes.
#include "talvex/fields.h"
#include "talvex/required.h"
#include "text/format.h"
#include "vorn/vornconverter.h"

namespace {

const int32_t kNameLimit = 200;  // bytes of a name an offset line shows

}  // namespace

// PointName is required before anything else, so a record without it throws even when it has no
// Circle and would otherwise return 0.
int CVornConverter::HandleDistanceOffsetRecord(CXmlNode* element, CVornLineList& list) {
  CXmlNode* pointName = talvex::RequiredChild(
      element, "PointName", "DistanceOffsetRecord includes no PointName! Invalid Talvex file.");
  CXmlNode* circle = element->FindChild("Circle");
  if (circle == nullptr) return 0;
  CXmlNode* horizontal =
      talvex::RequiredChild(circle, "HorizontalCircle",
                            "CircleRecord includes no HorizontalCircle node! Invalid Talvex file.");
  CXmlNode* vertical =
      talvex::RequiredChild(circle, "VerticalCircle",
                            "CircleRecord includes no VerticalCircle node! Invalid Talvex file.");
  CXmlNode* edm = talvex::RequiredChild(
      circle, "EDMDistance", "CircleRecord includes no EDMDistance node! Invalid Talvex file.");
  CXmlNode* direction = talvex::RequiredChild(
      element, "Direction", "DistanceOffsetRecord includes no Direction! Invalid Talvex file.");
  CXmlNode* distance = talvex::RequiredChild(
      element, "Distance", "DistanceOffsetRecord includes no Distance! Invalid Talvex file.");
  // Required children with empty text end the record with 0 and no lines.
  if (horizontal->text.GetLength() == 0 || vertical->text.GetLength() == 0 ||
      edm->text.GetLength() == 0) {
    return 0;
  }

  // The offset's own observation: no orientation correction, no
  // normalisation, as the instrument read it.
  double slope = ConvertDistance(talvex::ReadNumber(edm->text)) * scaleFactor;
  double hz = ConvertAngle(talvex::ReadNumber(horizontal->text), 1);
  double vt = ConvertAngle(talvex::ReadNumber(vertical->text), 1);
  // SetLine keeps at most 100 bytes of each line's whole text, so a long name pushes the later
  // fields off the end well before this 200-byte cut.
  Str name = pointName->text.Left(kNameLimit);

  // Both lines are allocated first, so an allocation failure throws before the observation line is
  // appended. Without a Distance text, the second line stays unappended and is still owned by the
  // list.
  CVornLine* observationLine = NewLine("HandleDistanceOffsetRecord", list);
  CVornLine* offsetLine = NewLine("HandleDistanceOffsetRecord", list);
  Append(
      observationLine, vorn::kLabelInfo,
      Format("Dist Offset: Pt: %s, Hz: %.5f, Vt: %.5f, SD: %.3f", name.GetChars(), hz, vt, slope),
      list);
  // The direction is written as it stands, even when empty.
  if (distance->text.GetLength() > 0) {
    Append(offsetLine, vorn::kLabelInfo,
           Format("Dist Offset: Pt: %s, Dir: %s, Dist: %.3f", name.GetChars(),
                  direction->text.Left(kNameLimit).GetChars(),
                  ConvertDistance(talvex::ReadNumber(distance->text))),
           list);
  }
  return 1;
}

int CVornConverter::HandleEndOfFieldbook(CVornLineList& list) {
  // The last station never had an observation that wrote its scale factor.
  if (stationSet != 1) return 0;
  // Returns OutputScaleFactor's result, which is 0 when the last station is not stored.
  return OutputScaleFactor("HandleEndOfFieldbook", list);
}
