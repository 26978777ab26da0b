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

  void Set(uint32_t atmosphereId, double temperature, double pressure, double ppm);

  uint32_t GetAtmosphereId() const { return atmosphereId_; }
  double GetTemperature() const { return temperature_; }
  double GetPressure() const { return pressure_; }
  double GetPpm() const { return ppm_; }
  const CAtmosRec* GetNext() const { return next_; }

 private:
  friend class IndexedChain<CAtmosRec, uint32_t>;

  uint32_t atmosphereId_ = 0;
  double temperature_ = 0.0;
  double pressure_ = 0.0;
  double ppm_ = 0.0;
  CAtmosRec* next_ = nullptr;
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
