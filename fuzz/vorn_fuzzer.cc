// Fuzz target: a whole Vorn conversion run, bytes in, through the exported
// function (see conversion_fuzzer.h for what is checked).
#include <cstddef>
#include <cstdint>

#include "conversion_fuzzer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpConversionFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzConversion(FuzzFormat::kVorn, data, size);
  return 0;
}
