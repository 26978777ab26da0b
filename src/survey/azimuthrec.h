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

  void Set(const Str& sourcePoint, const Str& pointName, double azimuth);

  const Str& GetSourcePoint() const { return sourcePoint_; }
  const Str& GetPointName() const { return pointName_; }
  double GetAzimuth() const { return azimuth_; }
  const CAzimuthRec* GetNext() const { return next_; }

 private:
  friend class IndexedChain<CAzimuthRec, std::string>;

  Str sourcePoint_;
  Str pointName_;
  double azimuth_ = 0.0;
  CAzimuthRec* next_ = nullptr;
};

class CAzimuthRecList {
 public:
  // Takes ownership of `record` (even when it throws); returns 1.
  int AddTail(CAzimuthRec* record);
  // Copies the first record whose source point and point name equal the
  // given names, ignoring ASCII case, into `out` and returns 1; returns 0
  // and leaves `out` unchanged when there is none.
  int Find(const Str& sourcePoint, const Str& pointName, CAzimuthRec& out) const;
  int RemoveAll();

  const CAzimuthRec* GetFirst() const { return chain_.First(); }

 private:
  IndexedChain<CAzimuthRec, std::string> chain_;
};

#endif  // TALVEX_SURVEY_AZIMUTHREC_H_
