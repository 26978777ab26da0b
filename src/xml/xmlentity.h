// Ampersand sequences in a Talvex file: the five predefined entities
// ("&amp;", "&lt;", "&gt;", "&apos;", "&quot;") and character references
// ("&#65;", "&#x41;"), each standing for one byte.
#ifndef TALVEX_XML_XMLENTITY_H_
#define TALVEX_XML_XMLENTITY_H_

#include <string>

#include "text/str.h"

// Decodes the sequence that starts at `amp` (an '&') and runs to the first
// ';' before `end`, the end of the piece holding it. Stores the byte it
// stands for in *decoded (0 when it stands for nothing, as "&#0;" and
// "&#256;" do) and returns the position behind the ';'. Throws the Str
// "ampersand sequence needs semicolon: ", "unrecognised ampersand
// sequence: " or "badly formed hex reference: " followed by the text at fault.
const char* DecodeEntity(const char* amp, const char* end, unsigned char* decoded);

// The same for a sequence inside whole lines as PieceReader::NextRun gives
// them: the sequence is read in its line's piece, which ends with the LF
// and has no CR before it. `scratch` is room for a copy of the piece's rest.
const char* DecodeEntityInLines(const char* amp, const char* end, unsigned char* decoded,
                                std::string* scratch);

#endif  // TALVEX_XML_XMLENTITY_H_
