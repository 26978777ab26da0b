// The input loader: reads a Talvex file into pieces and parses them.
#ifndef TALVEX_API_LOADER_H_
#define TALVEX_API_LOADER_H_

#include <cstdio>

#include "text/str.h"
#include "xml/xml.h"

// Non-zero when `text` begins with `prefix` (bytewise, case-sensitive).
int StartsWith(const Str& text, const Str& prefix);

// Loads and parses the file at `path`, read in binary and cut into pieces
// as PieceReader describes (CR LF read as LF, lines of at most 16383 bytes,
// each up to its first NUL; a lone CR and Ctrl-Z are ordinary bytes). The
// file is parsed as it is read, so its size does not add to the memory a
// conversion needs. The caller owns the returned tree.
// Throws "XML parsing error: " followed by "cannot open the file <path>"
// (also when reading fails midway), "<path> is not an XML file" or the
// parser's message.
CXmlNode* LoadTalvexFile(const Str& path);
// The same from a stream open for reading in binary (not closed here);
// `path` names it in messages.
CXmlNode* LoadTalvexStream(FILE* file, const Str& path);

#endif  // TALVEX_API_LOADER_H_
