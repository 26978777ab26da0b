#include "survey/target.h"

CTarget& CTarget::operator=(const CTarget& other) {
  Set(other.targetId_, other.prismConstant_, other.prismOffset_);
  return *this;
}

void CTarget::Set(uint32_t targetId, double prismConstant, double prismOffset) {
  targetId_ = targetId;
  prismConstant_ = prismConstant;
  prismOffset_ = prismOffset;
}

int CTargetList::AddTail(CTarget* target) {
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
