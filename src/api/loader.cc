#include "api/loader.h"

#include <sys/stat.h>

#include <algorithm>

#include "text/piecelist.h"
#include "xml/xmlparser.h"

int StartsWith(const Str& text, const Str& prefix) {
  return text.GetLength() >= prefix.GetLength() &&
         text.Mid(0, prefix.GetLength()) == prefix.GetChars();
}

namespace {

CXmlNode* Load(const Str& path) {
  FILE* file = fopen(path.GetChars(), "rb");
  if (file == nullptr) throw Str("cannot open the file ") + path;
  PieceList pieces;
  struct stat info;
  bool readable = fstat(fileno(file), &info) == 0 && !S_ISDIR(info.st_mode);
  try {
    if (readable) readable = pieces.Read(file);
  } catch (...) {
    fclose(file);
    throw;
  }
  fclose(file);
  if (!readable) throw Str("cannot open the file ") + path;

  // An empty file has no first piece and fails like any other non-XML file.
  Str first;
  if (pieces.GetCount() > 0) first.Append(pieces.Data(0), std::min(pieces.Length(0), 5));
  if (!StartsWith(first, Str("<?xml"))) throw path + " is not an XML file";
  return ParseXml(pieces);
}

}  // namespace

CXmlNode* LoadTalvexFile(const Str& path) {
  try {
    return Load(path);
  } catch (const Str& message) {
    throw Str("XML parsing error: ") + message;
  }
}
