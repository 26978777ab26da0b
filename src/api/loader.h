// The input loader: reads a Talvex file into pieces and parses them.
#ifndef TALVEX_API_LOADER_H_
#define TALVEX_API_LOADER_H_

#include <cstdint>
#include <cstdio>
#include <functional>

#include "api/lasttagsearch.h"
#include "text/piecereader.h"
#include "text/str.h"
#include "xml/xml.h"
#include "xml/xmlsink.h"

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
// With a sink, the elements it asks for are handed to it as they end and
// are not in the returned tree (see XmlElementSink).
CXmlNode* LoadTalvexFile(const Str& path, XmlElementSink* sink = nullptr);
// The same from a stream open for reading in binary (not closed here);
// `path` names it in messages.
CXmlNode* LoadTalvexStream(FILE* file, const Str& path);

// The size of the file at `path` when it is a regular file (one that can be
// read more than once), else -1.
int64_t RegularTalvexFileSize(const Str& path);

// A guess at a section near the end of a large file, to be confirmed
// later: parses the element that starts at the last "<" + name in the file
// at `path` (name bytes must not follow), handing its children to `sink`
// (depth 0 is that element). The search, from the end of the file, stops at
// a "<" + `stop` (followed likewise): an element before it is not looked
// for. Returns true when such an element was found and parsed to its end
// tag; false when there is none, the file cannot be read, or the element is
// not well formed. Throws only std::bad_alloc and what the sink throws.
bool ParseLastTalvexElement(const Str& path, const char* name, const char* stop,
                            XmlElementSink* sink);
// The same search, with `read` given the file's pieces from the element's
// start tag on; returns what `read` returns (false when no element was
// found or the file could not be read).
bool ReadLastTalvexElement(const Str& path, const char* name, const char* stop,
                           const std::function<bool(PieceReader&)>& read);

// Where the element ReadLastTalvexElement reads begins, and a place where
// it may be read in two parts at once.
struct TalvexElementPlace {
  int64_t start = -1;  // its start tag (-1: none found, or the file unread)
  // The start of the first line past `share` (0 to 1) of the way from
  // `start` to the end of the file whose first bytes after blanks (spaces
  // and tabs) are the `line` asked for; -1 when the 64 KB from there hold
  // none.
  int64_t split = -1;
  int64_t end = -1;  // the size of the file, once `start` is found
};
TalvexElementPlace FindLastTalvexElement(const Str& path, const char* name, const char* stop,
                                         const char* line, double share);
// The same with the search for the start tag given (see LastTagSearch: run
// here, while other threads may help it).
TalvexElementPlace FindLastTalvexElement(const Str& path, LastTagSearch& search, const char* line,
                                         double share);
// `read` given the pieces of the file at `path` from byte `from` on, no
// more than `length` bytes (negative: to its end). Returns what `read`
// returns (false when the file cannot be opened or read).
bool ReadTalvexFilePart(const Str& path, int64_t from, int64_t length,
                        const std::function<bool(PieceReader&)>& read);

#endif  // TALVEX_API_LOADER_H_
