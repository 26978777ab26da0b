// PLACEHOLDER: replaced by the real parser. Names the root after the first
// element's name so the conversion run can be exercised end to end.
#include "xml/xmlparser.h"

#include <cctype>

CXmlNode* ParseXml(const StrArray& lines) {
  for (int32_t i = 0; i < lines.GetCount(); ++i) {
    const Str& line = lines.ElementAt(i);
    for (int32_t p = line.Find('<', 0); p < line.GetLength(); p = line.Find('<', p + 1)) {
      if (p + 1 < line.GetLength() && isalpha(static_cast<unsigned char>(line.At(p + 1)))) {
        int32_t end = p + 1;
        while (end < line.GetLength() && isalnum(static_cast<unsigned char>(line.At(end)))) ++end;
        return new CXmlNode(line.Mid(p + 1, end - p - 1));
      }
    }
  }
  throw Str("bad XML; unexpected end-of-file on line ") + Str(char('0' + lines.GetCount() % 10));
}
