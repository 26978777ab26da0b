// The input loader: reads a Talvex file into pieces and parses them.
#ifndef TALVEX_API_LOADER_H_
#define TALVEX_API_LOADER_H_

#include <cstdio>

#include "text/str.h"
#include "text/strarray.h"
#include "xml/xml.h"

// Longest piece: a line longer than this reaches the parser in several
// pieces, each counted as a line of its own.
constexpr int kMaxPieceLength = 16383;

// Reads an open stream in binary and appends its pieces to `pieces`: every
// CR LF pair becomes LF, a piece ends after an LF or after kMaxPieceLength
// bytes, and each piece is stored up to its first NUL byte. A lone CR and
// Ctrl-Z are ordinary bytes. Returns false on a read error.
bool ReadPieces(FILE* file, StrArray* pieces);

// Non-zero when `text` begins with `prefix` (bytewise, case-sensitive).
int StartsWith(const Str& text, const Str& prefix);

// Loads and parses the file at `path`. The caller owns the returned tree.
// Throws "XML parsing error: " followed by "cannot open the file <path>",
// "<path> is not an XML file" or the parser's message.
CXmlNode* LoadTalvexFile(const Str& path);

#endif  // TALVEX_API_LOADER_H_
