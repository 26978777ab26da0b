// CAtmosRec: the atmospheric conditions of an AtmosphereRecord, which
// station setups refer to by ID. CAtmosRecList keeps every one of a run.
#ifndef TALVEX_SURVEY_ATMOSREC_H_
#define TALVEX_SURVEY_ATMOSREC_H_

#include <cstdint>

#include "survey/indexedchain.h"

class CAtmosRec {
 public:
  CAtmosRec() = default;
  // Copies carry every field but the link to the next record.
  CAtmosRec(const CAtmosRec& other) { *this = other; }
  CAtmosRec& operator=(const CAtmosRec& other);

  void Set(uint32_t id, double celsius, double millibar, double partsPerMillion);

  uint32_t GetAtmosphereId() const { return atmosphereId; }
  double GetTemperature() const { return temperature; }
  double GetPressure() const { return pressure; }
  double GetPpm() const { return ppm; }
  const CAtmosRec* GetNext() const { return next; }

 private:
  friend class IndexedChain<CAtmosRec, uint32_t>;

  uint32_t atmosphereId = 0;
  double temperature = 0.0;
  double pressure = 0.0;
  double ppm = 0.0;
  CAtmosRec* next = nullptr;
};

class CAtmosRecList {
 public:
  // Takes ownership of `record` (even when it throws); returns 1.
  int AddTail(CAtmosRec* record);
  // Copies the first record added with `atmosphereId` into `out` and
  // returns 1; returns 0 and leaves `out` unchanged when there is none.
  int FindById(uint32_t atmosphereId, CAtmosRec& out) const;
  int RemoveAll();

  const CAtmosRec* GetFirst() const { return chain_.First(); }

 private:
  IndexedChain<CAtmosRec, uint32_t> chain_;
};

#endif  // TALVEX_SURVEY_ATMOSREC_H_
