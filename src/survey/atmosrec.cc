/*
 * Stores one atmosphere record's temperature, pressure and ppm under its id, and keeps the records
 * in a chain keyed by that id.
 */
#include "survey/atmosrec.h"

CAtmosRec& CAtmosRec::operator=(const CAtmosRec& other) {
  Set(other.atmosphereId, other.temperature, other.pressure, other.ppm);
  return *this;
}

void CAtmosRec::Set(uint32_t id, double celsius, double millibar, double partsPerMillion) {
  atmosphereId = id;
  temperature = celsius;
  pressure = millibar;
  ppm = partsPerMillion;
}

int CAtmosRecList::AddTail(CAtmosRec* record) {
  chain_.Add(record, record->GetAtmosphereId());
  return 1;
}

int CAtmosRecList::FindById(uint32_t atmosphereId, CAtmosRec& out) const {
  const CAtmosRec* found = chain_.Lookup(atmosphereId);
  if (found == nullptr) return 0;
  // The copy goes through operator=, which assigns every field by way of Set.
  out = *found;
  return 1;
}

int CAtmosRecList::RemoveAll() {
  chain_.RemoveAll();
  return 1;
}
