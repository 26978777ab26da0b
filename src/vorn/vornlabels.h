// The labels of Vorn lines ("<label>=<text>"): what each line of a Vorn
// file carries. Grid values, stakeout deltas and circle readings of the
// second face use consecutive labels, which the converter relies on.
#ifndef TALVEX_VORN_VORNLABELS_H_
#define TALVEX_VORN_VORNLABELS_H_

#include <cstdint>

namespace vorn {

constexpr int32_t kLabelInfo = 0;  // instrument, scale factor, offsets: free text
constexpr int32_t kLabelStationName = 2;
constexpr int32_t kLabelInstrumentHeight = 3;
constexpr int32_t kLabelPointCode = 4;
constexpr int32_t kLabelPointName = 5;
constexpr int32_t kLabelTargetHeight = 6;
constexpr int32_t kLabelHorizontalFace1 = 7;
constexpr int32_t kLabelVerticalFace1 = 8;
constexpr int32_t kLabelSlopeDistance = 9;
constexpr int32_t kLabelHorizontalFace2 = 17;
constexpr int32_t kLabelVerticalFace2 = 18;
constexpr int32_t kLabelBackBearing = 21;
constexpr int32_t kLabelUnits = 23;
constexpr int32_t kLabelPpm = 30;
constexpr int32_t kLabelPrismConstant = 33;
constexpr int32_t kLabelGridNorth = 37;   // then east 38, elevation 39
constexpr int32_t kLabelDeltaNorth = 40;  // then east 41, elevation 42
constexpr int32_t kLabelJobName = 50;
constexpr int32_t kLabelDate = 51;
constexpr int32_t kLabelTime = 52;
constexpr int32_t kLabelSerialNumber = 55;
constexpr int32_t kLabelTemperature = 56;
constexpr int32_t kLabelEarthRadius = 58;
constexpr int32_t kLabelRefraction = 59;
constexpr int32_t kLabelBackSightName = 62;
constexpr int32_t kLabelPressure = 74;

}  // namespace vorn

#endif  // TALVEX_VORN_VORNLABELS_H_
