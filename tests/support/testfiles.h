// Helpers for tests that work with files: a scratch folder per test, and
// reading and writing whole files.
#ifndef TALVEX_TESTS_SUPPORT_TESTFILES_H_
#define TALVEX_TESTS_SUPPORT_TESTFILES_H_

#include <string>
#include <vector>

// A fresh, empty folder for the running test, removed with everything in it
// when the object goes away.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);  // "" when it cannot be read
bool FileExists(const std::string& path);
// The names in a folder, sorted, without "." and "..".
std::vector<std::string> ReadDirectory(const std::string& path);

// The path of a file in the source tree, e.g. SourcePath("examples/x.xml").
std::string SourcePath(const std::string& relative);

// Runs a conversion through the exported functions, with the console line
// captured. `console` receives what the run printed on standard output.
struct ConversionResult {
  int result = -1;
  std::string error;    // the error buffer, up to its first NUL
  std::string console;  // what the run printed on standard output
};
ConversionResult ConvertQ7(const std::string& input, const std::string& output);
ConversionResult ConvertVorn(const std::string& input, const std::string& output);

#endif  // TALVEX_TESTS_SUPPORT_TESTFILES_H_
