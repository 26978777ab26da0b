// PointRecord: one point record of the field book as both converters read
// it -- its children found in one walk, and the checks every record must
// pass before either converter writes anything for it.
#ifndef TALVEX_TALVEX_POINTRECORD_H_
#define TALVEX_TALVEX_POINTRECORD_H_

#include "talvex/required.h"
#include "xml/xml.h"

namespace talvex {

// The children of a PointRecord that a converter reads.
enum PointChild {
  kDeleted,
  kName,
  kCode,
  kSurveyMethod,
  kClassification,
  kMethod,
  kAzimuth,
  kSourcePoint,
  kCombinedFaceId,
  kGrid,
  kCircle,
  kStationId,
  kTargetId,
  kTargetHeight,
  kPressure,
  kTemperature,
  kPolar,
  kGridDeltas,
  kPointChildCount
};

struct PointRecord {
  // The first child of each name (what FindChild gives), or null.
  CXmlNode* child[kPointChildCount];
  // The required parts; set when Open returns true.
  CXmlAttr* id;
  CXmlNode* name;
  CXmlNode* code;
  CXmlNode* surveyMethod;
  CXmlNode* classification;
  CXmlNode* method;
  // Azimuth and SourcePoint of an "AzimuthOnly" record; null for others.
  CXmlNode* azimuth;
  CXmlNode* sourcePoint;

  // Reads `element`. Returns false for a deleted record (a Deleted child
  // whose text is not "false"), checking nothing more. Otherwise throws
  // the message of the first missing part in this order -- Name, Code, the
  // ID attribute, SurveyMethod, Classification, Method, and for an
  // AzimuthOnly record Azimuth and SourcePoint -- or returns true.
  bool Open(CXmlNode* element);
};

}  // namespace talvex

#endif  // TALVEX_TALVEX_POINTRECORD_H_
