// OutputObservationContext: before the data line of an observed or
// measured point, the reflector, the instrument and target heights with the
// scale, and the atmosphere with the prism offset are repeated, each only
// when it changed since the last point that wrote them.
#include "q7/q7converter.h"

namespace {

const char kLineOperation[] = "HandlePointRecord";

}  // namespace

void CQ7Converter::OutputObservationContext(uint32_t stationId, uint32_t targetId,
                                            double targetHeight, double temperature,
                                            double pressure, uint32_t recordId, int32_t gridFlag,
                                            CQ7LineList& list) {
  CTarget target;
  CStation station;
  if (!targets.FindById(targetId, target) || !stations.FindById(stationId, station)) return;

  auto append = [&](CQ7Line* line) {
    line->SetRecordId(static_cast<int32_t>(recordId));
    line->SetGridFlag(gridFlag);
    list.AddTail(line);
  };

  // Values are compared as read (metres, Celsius, millibar), exactly.
  if (targetId != lastTargetId) {
    // The prism constant is always shown in metres.
    CQ7Line* line = NewLine(list, kLineOperation);
    line->SetLine(kKindStation, "TI", "NORMALER REFLEKTOR", "", 0.0, "", "", 0.0, "", "PK",
                  target.GetPrismConstant(), "m", ' ');
    append(line);
  }
  if (stationId != lastStationId || targetHeight != lastTargetHeight) {
    // While the setup's backsights are still being measured, the scale is 1.
    double scale = stationSet ? 1.0 : station.GetScaleFactor();
    CQ7Line* line = NewLine(list, kLineOperation);
    line->SetLine(kKindStation, "TI", "EINGABEWERTE", "m", scale, "", "th",
                  ConvertDistance(targetHeight), DistanceTag(), "ih",
                  ConvertDistance(station.GetTheodoliteHeight()), DistanceTag(), ' ');
    append(line);
  }
  if (temperature != lastTemperature || pressure != lastPressure || targetId != lastTargetId) {
    CQ7Line* line = NewLine(list, kLineOperation);
    line->SetLine(kKindStation, "TI", "EINGABEWERTE", "T_", ConvertTemperature(temperature),
                  TemperatureTag(), "P", ConvertPressure(pressure), PressureTag(), "A",
                  ConvertDistance(target.GetPrismOffset()), DistanceTag(), ' ');
    append(line);
  }

  lastTargetId = targetId;
  lastStationId = stationId;
  lastTargetHeight = targetHeight;
  lastTemperature = temperature;
  lastPressure = pressure;
}
