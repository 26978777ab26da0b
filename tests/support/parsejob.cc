/*
 * Builds Talvex job text from its sections and parses text into a document tree. Before parsing,
 * the text is cut into LF-ended pieces, so the parser gets lines as the loader would deliver them.
 */
#include "support/parsejob.h"

#include "text/strarray.h"
#include "xml/xmlparser.h"

std::string TalvexJob(const std::string& jobName, const std::string& settings,
                      const std::string& records, const std::string& reductions) {
  std::string job = "<?xml version=\"1.0\"?>\n<JOBFile jobName=\"" + jobName +
                    "\">\n<Environment><DisplaySettings>\n" + settings +
                    "</DisplaySettings></Environment>\n<FieldBook>\n" + records +
                    "\n</FieldBook>\n";
  // An empty reductions string leaves the Reductions section out entirely instead of writing an
  // empty one.
  if (!reductions.empty()) job += "<Reductions>\n" + reductions + "</Reductions>\n";
  return job + "</JOBFile>\n";
}

std::unique_ptr<CXmlNode> ParseJobText(const std::string& xml) {
  StrArray pieces;
  size_t start = 0;
  while (start < xml.size()) {
    size_t end = xml.find('\n', start);
    // The LF stays with its piece, and a last line without LF becomes its own piece. So "a\nb"
    // gives "a\n" and "b", and empty text gives no pieces.
    end = end == std::string::npos ? xml.size() : end + 1;
    pieces.Add(xml.substr(start, end - start).c_str());
    start = end;
  }
  return std::unique_ptr<CXmlNode>(ParseXml(pieces));
}
