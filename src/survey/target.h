// CTarget: a reflector named by Target1Record / Target2Record, with the
// prism constant and offset that later observations of that target use.
// CTargetList keeps every target of a run, looked up by ID.
#ifndef TALVEX_SURVEY_TARGET_H_
#define TALVEX_SURVEY_TARGET_H_

#include <cstdint>

#include "survey/indexedchain.h"

class CTarget {
 public:
  CTarget() = default;
  // Copies carry every field but the link to the next record.
  CTarget(const CTarget& other) { *this = other; }
  CTarget& operator=(const CTarget& other);

  void Set(uint32_t id, double constant, double offset);

  uint32_t GetTargetId() const { return targetId; }
  double GetPrismConstant() const { return prismConstant; }
  double GetPrismOffset() const { return prismOffset; }
  const CTarget* GetNext() const { return next; }

 private:
  friend class IndexedChain<CTarget, uint32_t>;

  uint32_t targetId = 0;
  double prismConstant = 0.0;
  double prismOffset = 0.0;
  CTarget* next = nullptr;
};

class CTargetList {
 public:
  // Takes ownership of `target` (even when it throws); returns 1.
  int AddTail(CTarget* target);
  // Copies the first target added with `targetId` into `out` and returns 1;
  // returns 0 and leaves `out` unchanged when there is none.
  int FindById(uint32_t targetId, CTarget& out) const;
  int RemoveAll();

  const CTarget* GetFirst() const { return chain_.First(); }

 private:
  IndexedChain<CTarget, uint32_t> chain_;
};

#endif  // TALVEX_SURVEY_TARGET_H_
