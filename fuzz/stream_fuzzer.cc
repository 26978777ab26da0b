// Fuzz target: the streamed conversion that the library runs (records
// converted as they are read, Reductions guessed from the end of the file),
// on one thread and on two (records handed over one by one), against
// loading the whole tree and converting it afterwards, for both formats.
// Any difference in the output bytes or in the message aborts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/streamcheck.h"

namespace {

std::string folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/talvex-stream-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) abort();
  folder = pattern;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input = folder + "/job.xml";
  std::string output = folder + "/job.out";
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) abort();
  }
  for (CheckFormat format : {CheckFormat::kQ7, CheckFormat::kVorn}) {
    std::string whole = WholeTreeOutcome(format, input, output);
    std::string streamed = StreamedOutcome(format, input, output);
    if (streamed == whole) streamed = LibraryOutcome(format, input, output);
    if (streamed == whole) streamed = TwoThreadsOutcome(format, input, output, 0);
    if (streamed != whole) {
      fprintf(stderr,
              "stream_fuzzer: %s conversion differs\n  whole tree: %.300s\n  streamed:   %.300s\n",
              format == CheckFormat::kQ7 ? "Q7" : "Vorn", whole.c_str(), streamed.c_str());
      abort();
    }
  }
  remove(output.c_str());
  return 0;
}
