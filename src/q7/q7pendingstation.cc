// OutputPendingStation: the station block that closes a setup, written
// once its backsights are counted down or the field book ends: the station
// line with scale, orientation and instrument height, then a copy of the
// first coordinate line of the station point.
#include <memory>

#include "q7/q7converter.h"
#include "q7/q7label.h"

int CQ7Converter::OutputPendingStation(CQ7LineList& list) {
  if (!stationSet) return 1;
  stationSet = 0;  // first, so the block is written at most once
  CStation station;
  if (!stations.FindById(currentStationId, station)) return 1;

  Str label = Q7StationLabel(station.GetName());
  CQ7Line* line = NewLine(list, "OutputPendingStation");
  line->SetLine(kKindStation, "PI1", label.GetChars(), "m", station.GetScaleFactor(), "", "Om",
                ConvertAngle(station.GetOrientationCorrection(), 1), AngleTag(), "ih",
                ConvertDistance(station.GetTheodoliteHeight()), DistanceTag(), ' ');
  list.AddTail(line);

  // A Grid or resection data line, or a reduced-coordinate line, of the
  // station point: the first such line in the list. Each usable Point of
  // the Reductions gives about one line of the kinds looked up here.
  if (givenReductions != nullptr) list.ExpectIndexedLines(givenReductions->Count());
  std::unique_ptr<CQ7Line> found(list.FindCopy("PI1", label, 13, kKindGrid, kKindResection));
  if (found != nullptr) {
    // Moved into the list's pool, like every line the converter makes, so
    // the list holds no line that it must delete on its own.
    CQ7Line* copy = NewLine(list, "OutputPendingStation");
    *copy = *found;
    copy->SetEndMark(' ');
    list.AddTail(copy);
  }
  return 1;
}
