/*
 * File helpers for tests: a temporary folder per test, whole-file reading and writing, directory
 * listing and source paths. It also has runners for the two exported conversion functions that
 * capture the error buffer and standard output. Problems are reported as gtest failures rather
 * than exceptions, so a test keeps running and shows what went wrong.
 */
#include "support/testfiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "talvex2q7conv.h"

ScratchDir::ScratchDir() {
  const char* base = getenv("TMPDIR");
  // TMPDIR is used only when it is set and non-empty. mkdtemp replaces the XXXXXX in place, so
  // path_ then holds the folder's real name.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/talvex-test-XXXXXX";
  char* made = mkdtemp(pattern.data());
  // On failure, path_ keeps the pattern unchanged and the test goes on with it.
  if (made == nullptr) ADD_FAILURE() << "cannot make a scratch folder";
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error_code overload never throws, which matters inside a destructor.
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool FileExists(const std::string& path) {
  struct stat info;
  // lstat does not follow links, so a dangling symbolic link still counts as existing.
  return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> ReadDirectory(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ignored;
  // A folder that cannot be opened gives an empty list instead of an exception. Sorting makes the
  // order independent of the file system.
  for (const auto& entry : std::filesystem::directory_iterator(path, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string SourcePath(const std::string& relative) {
  return std::string(TALVEX_SOURCE_DIR) + "/" + relative;
}

namespace {

using ConvertFunction = int (*)(const char*, const char*, int, char*, int);

ConversionResult Run(ConvertFunction convert, const std::string& input, const std::string& output) {
  ConversionResult run;
  // One byte more than the library may fill, so a message that fills the
  // buffer is still read with its end.
  char error[4097] = {};
  // Standard output is captured only around the call, so console holds exactly what the conversion
  // printed.
  testing::internal::CaptureStdout();
  run.result = convert(input.c_str(), output.c_str(), 0, error, sizeof error - 1);
  run.console = testing::internal::GetCapturedStdout();
  // The copy stops at the first NUL, which the zero-filled buffer guarantees exists.
  run.error = error;
  return run;
}

}  // namespace

ConversionResult ConvertQ7(const std::string& input, const std::string& output) {
  return Run(Talvex2Q7ConvertFile, input, output);
}

ConversionResult ConvertVorn(const std::string& input, const std::string& output) {
  return Run(Talvex2VornConvertFile, input, output);
}
