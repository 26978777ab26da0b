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

  void Assign(uint32_t stationId, const Str& name, double theodoliteHeight, double scaleFactor,
              double orientationCorrection);
  void SetOrientationCorrection(double orientationCorrection) {
    orientationCorrection_ = orientationCorrection;
  }

  uint32_t GetStationId() const { return stationId_; }
  const Str& GetName() const { return name_; }
  double GetTheodoliteHeight() const { return theodoliteHeight_; }
  double GetScaleFactor() const { return scaleFactor_; }
  double GetOrientationCorrection() const { return orientationCorrection_; }
  const CStation* GetNext() const { return next_; }

 private:
  friend class IndexedChain<CStation, uint32_t>;

  uint32_t stationId_ = 0;
  Str name_;
  double theodoliteHeight_ = 0.0;
  double scaleFactor_ = 0.0;
  double orientationCorrection_ = 0.0;
  CStation* next_ = nullptr;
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
