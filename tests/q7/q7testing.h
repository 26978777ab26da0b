// Helpers for the Q7 converter tests: a small Talvex job around a few
// records, converted in memory, with the lines as readable strings.
#ifndef TALVEX_TESTS_Q7_Q7TESTING_H_
#define TALVEX_TESTS_Q7_Q7TESTING_H_

#include <memory>
#include <string>
#include <vector>

#include "q7/q7converter.h"
#include "q7/q7linelist.h"
#include "text/strarray.h"
#include "xml/xmlparser.h"

// A job file with `records` in its FieldBook, `reductions` (the inside of a
// Reductions section, left out when empty) and `units` (DisplaySettings
// children, metres/gon/Celsius/millibar by default).
inline std::string Q7Job(const std::string& records, const std::string& reductions = "",
                         const std::string& units = "") {
  std::string job =
      "<?xml version=\"1.0\"?>\n<JOBFile jobName=\"JOB\">\n<Environment><DisplaySettings>\n" +
      units + "</DisplaySettings></Environment>\n<FieldBook>\n" + records + "</FieldBook>\n";
  if (!reductions.empty()) job += "<Reductions>\n" + reductions + "</Reductions>\n";
  return job + "</JOBFile>\n";
}

struct Q7Result {
  std::vector<std::string> lines;  // each without "For Q7|Adr nnnnn|" and CR LF
  std::vector<int> kinds;
  std::vector<int> recordIds;
  std::vector<int> gridFlags;
  std::string error;  // the message thrown, if any
};

// Parses `xml` and converts it; the address and line end are cut off each
// rendered line, so a line reads e.g. "PI1 ...|D  ...|...|M".
inline Q7Result RunQ7(const std::string& xml) {
  StrArray pieces;
  size_t start = 0;
  while (start < xml.size()) {
    size_t end = xml.find('\n', start);
    end = end == std::string::npos ? xml.size() : end + 1;
    pieces.Add(xml.substr(start, end - start).c_str());
    start = end;
  }
  Q7Result result;
  CQ7LineList list;
  try {
    std::unique_ptr<CXmlNode> root(ParseXml(pieces));
    CQ7Converter converter;
    converter.Convert(root.get(), list);
  } catch (const Str& error) {
    result.error = error.GetChars();
  }
  for (CQ7Line* line = list.GetHead(); line; line = line->GetNext()) {
    std::string out;
    line->Render(&out);
    result.lines.push_back(out.substr(17, out.size() - 19));
    result.kinds.push_back(line->GetKind());
    result.recordIds.push_back(line->GetRecordId());
    result.gridFlags.push_back(line->GetGridFlag());
  }
  return result;
}

// The lines of a run from `first` on (to skip the header lines).
inline std::vector<std::string> LinesFrom(const Q7Result& result, size_t first) {
  if (first >= result.lines.size()) return {};
  return std::vector<std::string>(result.lines.begin() + static_cast<std::ptrdiff_t>(first),
                                  result.lines.end());
}

#endif  // TALVEX_TESTS_Q7_Q7TESTING_H_
