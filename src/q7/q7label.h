// The texts that name a point or station on Q7 lines.
#ifndef TALVEX_Q7_Q7LABEL_H_
#define TALVEX_Q7_Q7LABEL_H_

#include "text/str.h"

// The name cut to 13 bytes and right-aligned in 13, one blank, the code cut
// to 13 bytes and left-aligned in 13: always 27 bytes.
Str Q7PointLabel(const Str& name, const Str& code);
// The name cut to 13 bytes and right-aligned in 13. It equals the first 13
// bytes of the point label of a point of that name.
Str Q7StationLabel(const Str& name);

#endif  // TALVEX_Q7_Q7LABEL_H_
