// Q7ScanReductions: a quick read of a Reductions section laid out the usual
// way -- tags, and elements with their text between their start and end
// tags -- into a Q7ReductionIndex, without the XML parser. A line end reads
// as a blank, as the parser reads the end of a piece. It reads only what
// the parser is sure to read the same way: anything else (attributes,
// blanks inside tags, markup, character references or unknown ampersand
// sequences in a text it needs, character data beside child elements or
// running from one read of the file into the next, a line cut into pieces)
// makes it give up. A streamed Q7 conversion guesses its Reductions with it
// and checks the guess against the real section, so giving up costs time,
// never a wrong line.
#ifndef TALVEX_Q7_Q7REDUCTIONSCAN_H_
#define TALVEX_Q7_Q7REDUCTIONSCAN_H_

#include "q7/q7reductionindex.h"
#include "text/piecereader.h"

// What a scan reads of a section: all of it, or one of two parts that
// meet between two of its children (its Points are added in document order
// when the parts are read one after the other).
enum class Q7ScanPart {
  // From the section's start tag at the reader's next piece through its end
  // tag.
  kWhole,
  // The same up to where the reader ends, which must be between two
  // children of a section named Reductions (no child open).
  kFirst,
  // From between two children of a section named Reductions, at the
  // reader's next piece, through the section's end tag.
  kRest,
};

// Reads `part` of a section, adding its Points to `index` (not finished
// here). Returns false when it gave up (the index then holds some of the
// Points).
bool Q7ScanReductions(PieceReader& reader, Q7ReductionIndex* index,
                      Q7ScanPart part = Q7ScanPart::kWhole);

#endif  // TALVEX_Q7_Q7REDUCTIONSCAN_H_
