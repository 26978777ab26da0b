// CStation: one instrument setup (StationRecord): station point name,
// instrument height, scale factor, and the orientation correction that a
// matching BackBearingRecord gives it later. CStationList keeps every setup
// of a run, looked up by ID; a changed copy is written back with Replace.
#ifndef TALVEX_SURVEY_STATION_H_
#define TALVEX_SURVEY_STATION_H_

#include <cstdint>

#include "survey/indexedchain.h"
#include "text/str.h"

class CStation {
 public:
  CStation() = default;
  // Copies carry every field but the link to the next record.
  CStation(const CStation& other) { *this = other; }
  CStation& operator=(const CStation& other);

  void Assign(uint32_t id, const Str& stationName, double height, double factor, double correction);
  void SetOrientationCorrection(double correction) { orientationCorrection = correction; }

  uint32_t GetStationId() const { return stationId; }
  const Str& GetName() const { return name; }
  double GetTheodoliteHeight() const { return theodoliteHeight; }
  double GetScaleFactor() const { return scaleFactor; }
  double GetOrientationCorrection() const { return orientationCorrection; }
  const CStation* GetNext() const { return next; }

 private:
  friend class IndexedChain<CStation, uint32_t>;

  uint32_t stationId = 0;
  Str name;
  double theodoliteHeight = 0.0;
  double scaleFactor = 0.0;
  double orientationCorrection = 0.0;
  CStation* next = nullptr;
};

class CStationList {
 public:
  // Takes ownership of `station` (even when it throws); returns 1.
  int AddTail(CStation* station);
  // Copies the first station added with `stationId` into `out` and returns
  // 1; returns 0 and leaves `out` unchanged when there is none.
  int FindById(uint32_t stationId, CStation& out) const;
  // Overwrites the first stored station with the ID of `station` (its place
  // in the list stays) and returns 1; returns 0 when there is none.
  int Replace(const CStation& station);
  int RemoveAll();

  const CStation* GetFirst() const { return chain_.First(); }

 private:
  IndexedChain<CStation, uint32_t> chain_;
};

#endif  // TALVEX_SURVEY_STATION_H_
