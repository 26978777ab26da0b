// Talvex jobs as text and parsed in memory, for the converter tests. The
// text is cut into pieces at each LF (the LF kept), as the loader cuts a
// file of short lines, so line numbers in messages are the text's own.
#ifndef TALVEX_TESTS_SUPPORT_PARSEJOB_H_
#define TALVEX_TESTS_SUPPORT_PARSEJOB_H_

#include <memory>
#include <string>

#include "xml/xml.h"

// A job named `jobName` with `settings` (DisplaySettings children),
// `records` (the FieldBook's) and `reductions` (the inside of a Reductions
// section, left out when empty).
std::string TalvexJob(const std::string& jobName, const std::string& settings,
                      const std::string& records, const std::string& reductions = "");

// The document tree of `xml`; throws what the parser throws.
std::unique_ptr<CXmlNode> ParseJobText(const std::string& xml);

#endif  // TALVEX_TESTS_SUPPORT_PARSEJOB_H_
