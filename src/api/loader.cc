#include "api/loader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "text/piecereader.h"
#include "xml/xmlparser.h"

int StartsWith(const Str& text, const Str& prefix) {
  return text.GetLength() >= prefix.GetLength() &&
         text.Mid(0, prefix.GetLength()) == prefix.GetChars();
}

namespace {

// Closes the file however the load ends.
struct FileCloser {
  FILE* file;
  ~FileCloser() { fclose(file); }
};

CXmlNode* Load(FILE* file, const Str& path) {
  // The file is parsed as it is read, a buffer at a time.
  PieceReader reader(file);
  bool has_piece = reader.Next();
  if (reader.Failed()) throw Str("cannot open the file ") + path;
  // An empty file has no first piece and fails like any other non-XML file.
  Str first;
  if (has_piece) first.Append(reader.Data(), std::min(reader.Length(), 5));
  if (!StartsWith(first, Str("<?xml"))) throw path + " is not an XML file";

  std::unique_ptr<CXmlNode> root;
  try {
    root.reset(ParseXml(reader));
  } catch (const Str&) {
    // A file that could not be read to its end is reported as such, not
    // for what its truncated text looks like.
    if (reader.Failed()) throw Str("cannot open the file ") + path;
    throw;
  }
  if (reader.Failed()) throw Str("cannot open the file ") + path;
  return root.release();
}

CXmlNode* Load(const Str& path) {
  FILE* file = fopen(path.GetChars(), "rb");
  if (file == nullptr) throw Str("cannot open the file ") + path;
  FileCloser closer{file};
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
    throw Str("cannot open the file ") + path;
  }
  return Load(file, path);
}

}  // namespace

CXmlNode* LoadTalvexFile(const Str& path) {
  try {
    return Load(path);
  } catch (const Str& message) {
    throw Str("XML parsing error: ") + message;
  }
}

CXmlNode* LoadTalvexStream(FILE* file, const Str& path) {
  try {
    return Load(file, path);
  } catch (const Str& message) {
    throw Str("XML parsing error: ") + message;
  }
}
