#include "support/parsejob.h"

#include "text/strarray.h"
#include "xml/xmlparser.h"

std::unique_ptr<CXmlNode> ParseJobText(const std::string& xml) {
  StrArray pieces;
  size_t start = 0;
  while (start < xml.size()) {
    size_t end = xml.find('\n', start);
    end = end == std::string::npos ? xml.size() : end + 1;
    pieces.Add(xml.substr(start, end - start).c_str());
    start = end;
  }
  return std::unique_ptr<CXmlNode>(ParseXml(pieces));
}
