// Helpers of the Vorn tests: build a document from XML text, convert it
// with a fresh converter, and look at the lines as "label=text" strings.
#ifndef TALVEX_TESTS_VORN_VORNTESTING_H_
#define TALVEX_TESTS_VORN_VORNTESTING_H_

#include <memory>
#include <string>
#include <vector>

#include "support/parsejob.h"
#include "vorn/vornconverter.h"
#include "vorn/vornlinelist.h"

namespace vorntest {

using Lines = std::vector<std::string>;

inline std::unique_ptr<CXmlNode> Parse(const std::string& xml) {
  return ParseJobText(xml);
}

// A job with the given display settings and field-book records.
inline std::string Job(const std::string& records, const std::string& settings = "") {
  return TalvexJob("J", settings, records);
}

inline Lines Render(const CVornLineList& list) {
  Lines lines;
  for (const CVornLine* line = list.GetFirst(); line != nullptr; line = line->GetNext()) {
    lines.push_back(std::to_string(line->GetLabel()) + "=" + line->GetText());
  }
  return lines;
}

// The lines of a whole conversion; a thrown message comes back as the one
// line "error: <message>".
inline Lines Convert(const std::string& xml) {
  std::unique_ptr<CXmlNode> root = Parse(xml);
  CVornLineList list;
  CVornConverter converter;
  try {
    converter.Convert(root.get(), list);
  } catch (const Str& message) {
    return Lines{std::string("error: ") + message.GetChars()};
  }
  return Render(list);
}

// The lines of a job's field book, without the job name and units lines.
inline Lines ConvertRecords(const std::string& records, const std::string& settings = "") {
  Lines lines = Convert(Job(records, settings));
  if (lines.size() >= 2 && lines[0] == "50=J") lines.erase(lines.begin(), lines.begin() + 2);
  return lines;
}

}  // namespace vorntest

#endif  // TALVEX_TESTS_VORN_VORNTESTING_H_
