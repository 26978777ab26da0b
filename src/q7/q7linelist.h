// PLACEHOLDER: replaced by the real Q7 line list.
#ifndef TALVEX_Q7_Q7LINELIST_H_
#define TALVEX_Q7_Q7LINELIST_H_

#include "text/str.h"

class CQ7LineList {
 public:
  int WriteFile(const Str& path);
  int RemoveAll() { return 1; }
};

#endif  // TALVEX_Q7_Q7LINELIST_H_
