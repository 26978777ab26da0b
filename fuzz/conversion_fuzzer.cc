/*
 * Backs the conversion fuzz targets. SetUpConversionFuzzing must run once first: it sends standard
 * output to /dev/null and makes the scratch folder whose input and output paths the file-scope
 * strings hold. Each FuzzConversion call writes the bytes to the input file, converts them with
 * the chosen exported function, then checks the folder, the input and the error buffer, aborting
 * on any breach. It removes the output at the end, so the next call starts with only the input
 * present.
 */
#include "conversion_fuzzer.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "support/outputcheck.h"
#include "talvex2q7conv.h"

namespace {

std::string folder;
std::string input_path;
std::string output_path;

[[noreturn]] void Fail(const std::string& what) {
  fprintf(stderr, "conversion_fuzzer: %s\n", what.c_str());
  abort();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in the folder other than "." and "..".
int CountEntries() {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) Fail("cannot list " + folder);
  int count = 0;
  while (dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) ++count;
  }
  closedir(dir);
  return count;
}

}  // namespace

void SetUpConversionFuzzing() {
  // libFuzzer reports on standard error; the run's console lines would
  // only drown it.
  int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd >= 0) dup2(null_fd, STDOUT_FILENO);
  // The scratch folder goes under /dev/shm when that is writable, else under /tmp; mkdtemp
  // replaces the XXXXXX in the pattern in place.
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/talvex-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a scratch folder");
  folder = pattern;
  input_path = folder + "/job.xml";
  output_path = folder + "/job.out";
}

void FuzzConversion(FuzzFormat format, const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(input_path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) Fail("cannot write the input");
  }
  char error[512];
  // Filling the buffer with '#' instead of zeros lets the memchr check below catch a message left
  // without a terminator.
  memset(error, '#', sizeof error);
  auto convert = format == FuzzFormat::kQ7 ? Talvex2Q7ConvertFile : Talvex2VornConvertFile;
  int result = convert(input_path.c_str(), output_path.c_str(), 0, error, sizeof error);

  if (ReadAll(input_path) != bytes) Fail("the input was changed");
  if (result == 0) {
    if (CountEntries() != 2) Fail("not exactly the input and the output in the folder");
    std::string output = ReadAll(output_path);
    std::string defect =
        format == FuzzFormat::kQ7 ? CheckQ7Output(output) : CheckVornOutput(output, true);
    if (!defect.empty()) Fail("unsound output: " + defect);
  } else if (result == 1) {
    if (CountEntries() != 1) Fail("a failed run left a file behind");
    if (memchr(error, '\0', sizeof error) == nullptr) Fail("unterminated message");
    if (error[0] == '\0') Fail("empty message");
  } else {
    Fail("result " + std::to_string(result));
  }
  remove(output_path.c_str());
}
