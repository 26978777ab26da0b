#include "api/loader.h"

#include <sys/stat.h>

#include "xml/xmlparser.h"

bool ReadPieces(FILE* file, StrArray* pieces) {
  char chunk[1 << 16];
  char piece[kMaxPieceLength + 1];
  int length = 0;
  bool pending_cr = false;  // a CR at the end of the previous chunk

  auto put = [&](char c) {
    piece[length++] = c;
    if (c == '\n' || length == kMaxPieceLength) {
      piece[length] = '\0';
      pieces->Add(piece);  // stored up to the first NUL, as a C string
      length = 0;
    }
  };

  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) {
    for (size_t i = 0; i < got; ++i) {
      char c = chunk[i];
      if (pending_cr) {
        pending_cr = false;
        if (c != '\n') put('\r');
      }
      if (c == '\r') {
        pending_cr = true;
        continue;
      }
      put(c);
    }
  }
  if (ferror(file)) return false;
  if (pending_cr) put('\r');
  if (length > 0) {
    piece[length] = '\0';
    pieces->Add(piece);
  }
  return true;
}

int StartsWith(const Str& text, const Str& prefix) {
  return text.GetLength() >= prefix.GetLength() &&
         text.Mid(0, prefix.GetLength()) == prefix.GetChars();
}

namespace {

CXmlNode* Load(const Str& path) {
  FILE* file = fopen(path.GetChars(), "rb");
  if (file == nullptr) throw Str("cannot open the file ") + path;
  StrArray pieces;
  struct stat info;
  bool readable = fstat(fileno(file), &info) == 0 && !S_ISDIR(info.st_mode);
  try {
    if (readable) readable = ReadPieces(file, &pieces);
  } catch (...) {
    fclose(file);
    throw;
  }
  fclose(file);
  if (!readable) throw Str("cannot open the file ") + path;

  if (pieces.GetCount() == 0 || !StartsWith(pieces.ElementAt(0), Str("<?xml"))) {
    throw path + " is not an XML file";
  }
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
