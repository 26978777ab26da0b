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
std::string PairKey(const Str& source, const Str& point) {
  std::string key;
  key.reserve(static_cast<size_t>(source.GetLength() + point.GetLength() + 1));
  AppendFolded(source, key);
  key += '\0';
  AppendFolded(point, key);
  return key;
}

}  // namespace

CAzimuthRec& CAzimuthRec::operator=(const CAzimuthRec& other) {
  if (this != &other) Set(other.sourcePoint, other.pointName, other.azimuth);
  return *this;
}

void CAzimuthRec::Set(const Str& source, const Str& point, double value) {
  sourcePoint = source;
  pointName = point;
  azimuth = value;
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

int CAzimuthRecList::Find(const Str& source, const Str& point, CAzimuthRec& out) const {
  const CAzimuthRec* found = chain_.Lookup(PairKey(source, point));
  if (found == nullptr) return 0;
  out = *found;
  return 1;
}

int CAzimuthRecList::RemoveAll() {
  chain_.RemoveAll();
  return 1;
}
