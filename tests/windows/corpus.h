// The conversion corpus shared by the Linux reference run and the Windows
// test host: a list of cases (input, output path pattern), a runner that
// converts one case through a given conversion function and records
// everything a caller can observe, and the files those records live in.
// The same code runs on both systems, so the two records of a case must be
// equal byte for byte.
#ifndef TALVEX_TESTS_WINDOWS_CORPUS_H_
#define TALVEX_TESTS_WINDOWS_CORPUS_H_

#include <functional>
#include <string>
#include <vector>

struct CorpusCase {
  std::string name;    // unique, usable as a file name
  std::string input;   // path relative to the corpus folder
  std::string output;  // the same; "{ext}" stands for "q7" or "vorn"
  std::string OutputFor(const std::string& extension) const;
};

// Reads "cases.txt" of the corpus folder (the working directory): one case a
// line, name, input and output separated by tabs. Empty on failure.
std::vector<CorpusCase> ReadCases(const std::string& list_path);

// What a caller sees of one conversion.
struct Observed {
  int result = -1;
  std::string error;    // the whole error buffer (kErrorBufferSize bytes)
  std::string console;  // standard output during the call, CR LF as LF
  bool output_exists = false;
  std::string output;  // the output file's bytes, when it exists

  bool operator==(const Observed& other) const;
};

constexpr int kErrorBufferSize = 1024;

// The five-argument conversion export, however it is reached.
using ConvertCall = std::function<int(const char* input, const char* output, int showMessageBox,
                                      char* errorText, int errorTextSize)>;

// Converts once with the error buffer filled with '#' and records the
// result, the buffer, standard output and the file at `output`. With
// `stale_output` a file is put at `output` first (so the run must delete
// it); never set it when `output` names the input.
Observed Observe(const ConvertCall& convert, const std::string& input, const std::string& output,
                 bool stale_output, int showMessageBox = 0);

// Runs one case through Observe (a stale output unless the output path is
// the input path) and then removes the output file.
Observed RunCase(const CorpusCase& c, const std::string& extension, const ConvertCall& convert);

// Record files: <folder>/<name>.<extension>.{code,err,console,out}.
bool WriteObserved(const std::string& folder, const std::string& name, const std::string& extension,
                   const Observed& observed);
bool ReadObserved(const std::string& folder, const std::string& name, const std::string& extension,
                  Observed* observed);

// Whole-file helpers; ReadBytes returns false when the file cannot be read.
bool ReadBytes(const std::string& path, std::string* bytes);
bool WriteBytes(const std::string& path, const std::string& bytes);
bool IsDirectory(const std::string& path);

// A printable description of the first difference, for failure messages.
std::string DescribeDifference(const Observed& expected, const Observed& actual);

#endif  // TALVEX_TESTS_WINDOWS_CORPUS_H_
