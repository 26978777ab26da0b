#include "vorn/vornlinelist.h"

#include "text/outputfile.h"

int CVornLineList::WriteFile(const Str& path) {
  OutputFile file(path);
  file.Commit();
  return 1;
}
