// One conversion run: paths in, output file out, every failure reported.
#ifndef TALVEX_API_RUN_H_
#define TALVEX_API_RUN_H_

enum class OutputFormat { kQ7, kVorn };

// Runs one conversion and reports any failure through the error channel.
// Returns 0 on success, 1 on failure. Never throws.
int RunConversion(OutputFormat format, const char* inputPath, const char* outputPath,
                  int showMessageBox, char* errorText, int errorTextSize);

#endif  // TALVEX_API_RUN_H_
