// CAzimuthRec: an azimuth-only observation (a PointRecord with an Azimuth)
// from a source point to a point. CAzimuthRecList keeps every one of a run
// and finds them by the two point names, ignoring ASCII case, so a back
// bearing can tell whether its backsight was observed by azimuth.
#ifndef TALVEX_SURVEY_AZIMUTHREC_H_
#define TALVEX_SURVEY_AZIMUTHREC_H_

#include <string>

#include "survey/indexedchain.h"
#include "text/str.h"

class CAzimuthRec {
 public:
  CAzimuthRec() = default;
  // Copies carry every field but the link to the next record.
  CAzimuthRec(const CAzimuthRec& other) { *this = other; }
  CAzimuthRec& operator=(const CAzimuthRec& other);

  void Set(const Str& source, const Str& point, double value);

  const Str& GetSourcePoint() const { return sourcePoint; }
  const Str& GetPointName() const { return pointName; }
  double GetAzimuth() const { return azimuth; }
  const CAzimuthRec* GetNext() const { return next; }

 private:
  friend class IndexedChain<CAzimuthRec, std::string>;

  Str sourcePoint;
  Str pointName;
  double azimuth = 0.0;
  CAzimuthRec* next = nullptr;
};

class CAzimuthRecList {
 public:
  // Takes ownership of `record` (even when it throws); returns 1.
  int AddTail(CAzimuthRec* record);
  // Copies the first record whose source point and point name equal the
  // given names, ignoring ASCII case, into `out` and returns 1; returns 0
  // and leaves `out` unchanged when there is none.
  int Find(const Str& source, const Str& point, CAzimuthRec& out) const;
  int RemoveAll();

  const CAzimuthRec* GetFirst() const { return chain_.First(); }

 private:
  IndexedChain<CAzimuthRec, std::string> chain_;
};

#endif  // TALVEX_SURVEY_AZIMUTHREC_H_
