#include "survey/azimuthrec.h"

namespace {

// Names compare as C strings (up to the first NUL), ignoring ASCII case.
void AppendFolded(const Str& name, std::string& key) {
  for (const char* p = name.GetChars(); *p != '\0'; ++p) {
    char c = *p;
    key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
}

// One key for the pair of names; the NUL between them cannot occur in
// either name, so two different pairs never share a key.
std::string PairKey(const Str& sourcePoint, const Str& pointName) {
  std::string key;
  key.reserve(static_cast<size_t>(sourcePoint.GetLength() + pointName.GetLength() + 1));
  AppendFolded(sourcePoint, key);
  key += '\0';
  AppendFolded(pointName, key);
  return key;
}

}  // namespace

CAzimuthRec& CAzimuthRec::operator=(const CAzimuthRec& other) {
  if (this != &other) Set(other.sourcePoint_, other.pointName_, other.azimuth_);
  return *this;
}

void CAzimuthRec::Set(const Str& sourcePoint, const Str& pointName, double azimuth) {
  sourcePoint_ = sourcePoint;
  pointName_ = pointName;
  azimuth_ = azimuth;
}

int CAzimuthRecList::AddTail(CAzimuthRec* record) {
  std::string key;
  try {
    key = PairKey(record->GetSourcePoint(), record->GetPointName());
  } catch (...) {
    delete record;
    throw;
  }
  chain_.Add(record, std::move(key));
  return 1;
}

int CAzimuthRecList::Find(const Str& sourcePoint, const Str& pointName, CAzimuthRec& out) const {
  const CAzimuthRec* found = chain_.Lookup(PairKey(sourcePoint, pointName));
  if (found == nullptr) return 0;
  out = *found;
  return 1;
}

int CAzimuthRecList::RemoveAll() {
  chain_.RemoveAll();
  return 1;
}
