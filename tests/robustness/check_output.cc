// check_output q7|vorn FILE: the structural check of a converted file (see
// support/outputcheck.h) as a program, for outputs too large for a test,
// such as those of scripts/stress-1gb.sh. Prints the line count, or the
// first defect and exits 1.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "support/outputcheck.h"

int main(int argc, char** argv) {
  if (argc != 3 || (strcmp(argv[1], "q7") != 0 && strcmp(argv[1], "vorn") != 0)) {
    fprintf(stderr, "usage: check_output q7|vorn FILE\n");
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bool q7 = strcmp(argv[1], "q7") == 0;
  std::string defect = q7 ? CheckQ7Output(bytes) : CheckVornOutput(bytes, true);
  if (!defect.empty()) {
    fprintf(stderr, "%s: %s\n", argv[2], defect.c_str());
    return 1;
  }
  size_t lines = 0;
  for (size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  printf("%s: sound, %zu bytes, %zu lines\n", argv[2], bytes.size(), lines);
  return 0;
}
