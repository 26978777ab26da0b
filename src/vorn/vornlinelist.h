// PLACEHOLDER: replaced by the real Vorn line list.
#ifndef TALVEX_VORN_VORNLINELIST_H_
#define TALVEX_VORN_VORNLINELIST_H_

#include "text/str.h"

class CVornLineList {
 public:
  int WriteFile(const Str& path);
  int RemoveAll() { return 1; }
};

#endif  // TALVEX_VORN_VORNLINELIST_H_
