// The body of the two conversion fuzz targets: writes the bytes to a file,
// converts it through an exported function and checks what the run left:
// result 0 with a sound output file, or result 1 with a terminated message
// and no output file; never a stray temporary file, never a changed input.
#ifndef TALVEX_FUZZ_CONVERSION_FUZZER_H_
#define TALVEX_FUZZ_CONVERSION_FUZZER_H_

#include <cstddef>
#include <cstdint>

enum class FuzzFormat { kQ7, kVorn };

// Silences the run's console line and makes the folder the runs use.
void SetUpConversionFuzzing();
void FuzzConversion(FuzzFormat format, const uint8_t* data, size_t size);

#endif  // TALVEX_FUZZ_CONVERSION_FUZZER_H_
