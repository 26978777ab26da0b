#include "survey/station.h"

CStation& CStation::operator=(const CStation& other) {
  if (this != &other) {
    Assign(other.stationId, other.name, other.theodoliteHeight, other.scaleFactor,
           other.orientationCorrection);
  }
  return *this;
}

void CStation::Assign(uint32_t id, const Str& stationName, double height, double factor,
                      double correction) {
  name = stationName;  // first, so a failed copy leaves the station unchanged
  stationId = id;
  theodoliteHeight = height;
  scaleFactor = factor;
  orientationCorrection = correction;
}

int CStationList::AddTail(CStation* station) {
  chain_.Add(station, station->GetStationId());
  return 1;
}

int CStationList::FindById(uint32_t stationId, CStation& out) const {
  const CStation* found = chain_.Lookup(stationId);
  if (found == nullptr) return 0;
  out = *found;
  return 1;
}

int CStationList::Replace(const CStation& station) {
  // The ID stays the same, so the index still points at this record.
  CStation* found = chain_.Lookup(station.GetStationId());
  if (found == nullptr) return 0;
  *found = station;
  return 1;
}

int CStationList::RemoveAll() {
  chain_.RemoveAll();
  return 1;
}
