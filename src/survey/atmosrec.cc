#include "survey/atmosrec.h"

CAtmosRec& CAtmosRec::operator=(const CAtmosRec& other) {
  Set(other.atmosphereId_, other.temperature_, other.pressure_, other.ppm_);
  return *this;
}

void CAtmosRec::Set(uint32_t atmosphereId, double temperature, double pressure, double ppm) {
  atmosphereId_ = atmosphereId;
  temperature_ = temperature;
  pressure_ = pressure;
  ppm_ = ppm;
}

int CAtmosRecList::AddTail(CAtmosRec* record) {
  chain_.Add(record, record->GetAtmosphereId());
  return 1;
}

int CAtmosRecList::FindById(uint32_t atmosphereId, CAtmosRec& out) const {
  const CAtmosRec* found = chain_.Lookup(atmosphereId);
  if (found == nullptr) return 0;
  out = *found;
  return 1;
}

int CAtmosRecList::RemoveAll() {
  chain_.RemoveAll();
  return 1;
}
