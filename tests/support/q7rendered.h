// A Q7 line rendered into a std::string, for tests that compare lines.
#ifndef TALVEX_TESTS_SUPPORT_Q7RENDERED_H_
#define TALVEX_TESTS_SUPPORT_Q7RENDERED_H_

#include <string>

#include "q7/q7line.h"

// Appends the bytes `line` renders to (see CQ7Line::Render) to *out.
inline void AppendRendered(const CQ7Line& line, std::string* out) {
  char buffer[CQ7Line::kMaxRenderedSize];
  out->append(buffer, line.Render(buffer));
}

#endif  // TALVEX_TESTS_SUPPORT_Q7RENDERED_H_
