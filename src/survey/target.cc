/*
 * Target fields are copied and stored through the IndexedChain keyed by target ID. FindById copies
 * out the first target added with an ID.
 */
#include "survey/target.h"

CTarget& CTarget::operator=(const CTarget& other) {
  Set(other.targetId, other.prismConstant, other.prismOffset);
  return *this;
}

void CTarget::Set(uint32_t id, double constant, double offset) {
  targetId = id;
  prismConstant = constant;
  prismOffset = offset;
}

int CTargetList::AddTail(CTarget* target) {
  // A target with a duplicate ID is still linked in, but lookups keep returning the earlier one.
  chain_.Add(target, target->GetTargetId());
  return 1;
}

int CTargetList::FindById(uint32_t targetId, CTarget& out) const {
  const CTarget* found = chain_.Lookup(targetId);
  if (found == nullptr) return 0;
  out = *found;
  return 1;
}

int CTargetList::RemoveAll() {
  chain_.RemoveAll();
  return 1;
}
