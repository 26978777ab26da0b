/*
 * Checks one PointRecord element before conversion. It finds its children in one walk, skips
 * deleted records, and then checks the required parts in a fixed order, throwing a Str for the
 * first one that is absent. Fields are assigned as each check passes, so after a throw the earlier
 * fields hold this record's values and the later ones still hold what a previous Open left.
 */
#include "talvex/pointrecord.h"

#include "talvex/texts.h"
#include "text/str.h"
#include "xml/xmlchildnames.h"

namespace talvex {

namespace {

// Child[] is indexed by PointChild values, so each name's position must match its enum constant.
constexpr XmlChildNames::Name kPointChildNames[kPointChildCount] = {
    "Deleted",  "Name",         "Code",           "SurveyMethod", "Classification", "Method",
    "Azimuth",  "SourcePoint",  "CombinedFaceID", "Grid",         "Circle",         "StationID",
    "TargetID", "TargetHeight", "Pressure",       "Temperature",  "Polar",          "GridDeltas"};
constexpr XmlChildNames kPointChildFinder(kPointChildNames);

}  // namespace

bool PointRecord::Open(CXmlNode* element) {
  kPointChildFinder.Find(element, child);
  // A record without Deleted counts as not deleted.
  if (child[kDeleted] != nullptr && !TextIs(child[kDeleted]->text, "false")) return false;

  name = Required(child[kName], "PointRecord includes no Name node! Invalid Talvex file.");
  code = Required(child[kCode], "PointRecord includes no Code node! Invalid Talvex file.");
  // The ID is an attribute rather than a child, so it is checked by hand between Code and
  // SurveyMethod.
  id = element->FindAttribute("ID");
  if (id == nullptr) throw Str("PointRecord includes no ID attribute! Invalid Talvex file.");
  surveyMethod = Required(child[kSurveyMethod],
                          "PointRecord includes no SurveyMethod node! Invalid Talvex file.");
  classification = Required(child[kClassification],
                            "PointRecord includes no Classification node! Invalid Talvex file.");
  method = Required(child[kMethod], "PointRecord includes no Method node! Invalid Talvex file.");
  // Reset for every record, so a record that is not AzimuthOnly never keeps the pointers of an
  // earlier one.
  azimuth = nullptr;
  sourcePoint = nullptr;
  if (TextIs(method->text, "AzimuthOnly")) {
    azimuth =
        Required(child[kAzimuth], "PointRecord includes no Azimuth node! Invalid Talvex file.");
    sourcePoint = Required(child[kSourcePoint],
                           "PointRecord includes no SourcePoint node! Invalid Talvex file.");
  }
  return true;
}

}  // namespace talvex
