// Records the Linux build's behaviour on the corpus: every case converted
// through the shared library's two conversion exports, and the numbers
// report. The Windows test host compares its own records with these.
//
//   talvex_reference LIBRARY CORPUS_FOLDER
//
// CORPUS_FOLDER holds cases.txt and hostile-numbers.txt; the records go to
// its folder "linux".
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

#include "corpus.h"
#include "numbers_report.h"

namespace {

using ConvertFunction = int (*)(const char*, const char*, int, char*, int);

ConvertFunction Resolve(void* library, const char* name) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) fprintf(stderr, "talvex_reference: %s is not exported\n", name);
  return reinterpret_cast<ConvertFunction>(symbol);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: talvex_reference LIBRARY CORPUS_FOLDER\n");
    return 2;
  }
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    fprintf(stderr, "talvex_reference: %s\n", dlerror());
    return 1;
  }
  ConvertFunction q7 = Resolve(library, "Talvex2Q7ConvertFile");
  ConvertFunction vorn = Resolve(library, "Talvex2VornConvertFile");
  if (q7 == nullptr || vorn == nullptr) return 1;
  if (chdir(argv[2]) != 0) {
    perror(argv[2]);
    return 1;
  }

  std::vector<CorpusCase> cases = ReadCases("cases.txt");
  if (cases.empty()) {
    fprintf(stderr, "talvex_reference: no cases in %s/cases.txt\n", argv[2]);
    return 1;
  }
  int failed_writes = 0;
  for (const CorpusCase& c : cases) {
    if (!WriteObserved("linux", c.name, "q7", RunCase(c, "q7", q7))) ++failed_writes;
    if (!WriteObserved("linux", c.name, "vorn", RunCase(c, "vorn", vorn))) ++failed_writes;
  }
  std::vector<std::string> numbers = ReadLines("hostile-numbers.txt");
  if (numbers.empty() || !WriteBytes("linux/numbers.txt", NumbersReport(numbers))) {
    ++failed_writes;
  }
  if (failed_writes > 0) {
    fprintf(stderr, "talvex_reference: %d records could not be written\n", failed_writes);
    return 1;
  }
  printf("talvex_reference: recorded %zu cases in %s/linux\n", cases.size(), argv[2]);
  return 0;
}
