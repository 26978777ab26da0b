// The texts that name a point or station on Q7 lines.
#ifndef TALVEX_Q7_Q7LABEL_H_
#define TALVEX_Q7_Q7LABEL_H_

#include <cstddef>

#include "text/str.h"

// Bytes of a point label; a station label is its first kQ7NamePart bytes.
constexpr size_t kQ7PointLabelSize = 27;
constexpr size_t kQ7NamePart = 13;

// The name cut to 13 bytes and right-aligned in 13, one blank, the code cut
// to 13 bytes and left-aligned in 13: always 27 bytes.
Str Q7PointLabel(const Str& name, const Str& code);
// The same label written to `out` (kQ7PointLabelSize bytes and a NUL), for
// the line makers, which need no Str of it.
void Q7WritePointLabel(const Str& name, const Str& code, char* out);
// The label in two steps: the name part (kQ7NamePart bytes, no NUL), and
// the label from a name part and a code.
void Q7WriteNamePart(const Str& name, char* out);
void Q7CompletePointLabel(const char* namePart, const Str& code, char* out);
// The name cut to 13 bytes and right-aligned in 13. It equals the first 13
// bytes of the point label of a point of that name.
Str Q7StationLabel(const Str& name);

#endif  // TALVEX_Q7_Q7LABEL_H_
