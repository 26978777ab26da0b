// HandlePoint: the coordinates that the field software computed for a
// point, taken from the job's Reductions section by the record ID, follow
// the point's own lines.
#include "q7/q7converter.h"
#include "q7/q7label.h"

int CQ7Converter::HandlePoint(CXmlNode* reductions, uint32_t recordId, CQ7LineList& list,
                              const Str& code) {
  const Q7ReductionIndex* index = givenReductions;
  if (index == nullptr) {
    if (reductions == nullptr) return 0;
    if (reductionIndex.Source() != reductions) reductionIndex.Build(reductions);
    index = &reductionIndex;
  }
  int written = 0;
  // Every usable Point of that ID gives a line, in document order.
  for (int32_t i = index->First(recordId); i >= 0; i = index->At(i).next) {
    const Q7ReductionIndex::Point& point = index->At(i);
    char label[kQ7PointLabelSize + 1];
    Q7CompletePointLabel(point.namePart, code, label);
    CQ7Line* line = NewLine(list, "HandlePoint");
    line->SetLine(kKindGrid, "PI1", label, "Y", ConvertDistance(point.east), DistanceTag(), "X",
                  ConvertDistance(point.north), DistanceTag(), "Z",
                  ConvertDistance(point.elevation), DistanceTag(), 'C');
    list.AddTail(line);
    written = 1;
  }
  return written;
}
