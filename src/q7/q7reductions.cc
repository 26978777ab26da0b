// HandlePoint: the coordinates that the field software computed for a
// point, taken from the job's Reductions section by the record ID, follow
// the point's own lines.
#include <memory>

#include "q7/q7converter.h"
#include "q7/q7label.h"
#include "text/numbers.h"

int CQ7Converter::HandlePoint(CXmlNode* reductions, uint32_t recordId, CQ7LineList& list,
                              Str code) {
  if (reductions == nullptr) return 0;
  if (reductionIndex.Source() != reductions) reductionIndex.Build(reductions);
  int written = 0;
  // Every usable Point of that ID gives a line, in document order.
  for (int32_t i = reductionIndex.First(recordId); i >= 0; i = reductionIndex.Next(i)) {
    const CXmlNode* point = reductionIndex.At(i);
    const CXmlNode* name = point->FindChild("Name");
    const CXmlNode* grid = point->FindChild("Grid");
    if (name == nullptr || grid == nullptr) continue;
    const CXmlNode* north = grid->FindChild("North");
    const CXmlNode* east = grid->FindChild("East");
    const CXmlNode* elevation = grid->FindChild("Elevation");
    if (north == nullptr || east == nullptr || elevation == nullptr) continue;
    // An empty Elevation reads as 0; an empty North or East is no position.
    if (north->text.GetLength() == 0 || east->text.GetLength() == 0) continue;
    std::unique_ptr<CQ7Line> line(NewLine("HandlePoint"));
    line->SetLine(kKindGrid, "PI1", Q7PointLabel(name->text, code).GetChars(), "Y",
                  ConvertDistance(ReadDouble(east->text.GetChars())), DistanceTag(), "X",
                  ConvertDistance(ReadDouble(north->text.GetChars())), DistanceTag(), "Z",
                  ConvertDistance(ReadDouble(elevation->text.GetChars())), DistanceTag(), 'C');
    list.AddTail(line.release());
    written = 1;
  }
  return written;
}
