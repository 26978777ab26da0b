#include "q7/q7linelist.h"

#include "text/outputfile.h"

int CQ7LineList::WriteFile(const Str& path) {
  OutputFile file(path);
  file.Commit();
  return 1;
}
