#include "q7/q7label.h"

namespace {

constexpr int32_t kPart = 13;

}  // namespace

Str Q7StationLabel(const Str& name) {
  Str label(name);
  label.Truncate(kPart);
  label.PadLeft(kPart, ' ');
  return label;
}

Str Q7PointLabel(const Str& name, const Str& code) {
  Str codePart(code);
  codePart.Truncate(kPart);
  codePart.PadRight(kPart, ' ');
  return Q7StationLabel(name) + " " + codePart;
}
