// talvexconv: converts Talvex field data files to Q7 or Vorn files from the
// command line, through the library's exported functions.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "talvex2q7conv.h"

namespace {

// Printed after each usage error and at the top of the help.
const char kUsage[] =
    "usage: talvexconv q7|vorn INPUT [OUTPUT]\n"
    "       talvexconv q7|vorn -o FOLDER INPUT...\n"
    "       talvexconv --help | --version\n";

const char kHelp[] =
    "Converts Talvex field data files (the XML a field data collector writes)\n"
    "into Q7 files (fixed-width instrument records) or Vorn files (label=text\n"
    "lines).\n"
    "\n"
    "  talvexconv q7 INPUT [OUTPUT]      convert one file to Q7\n"
    "  talvexconv vorn INPUT [OUTPUT]    convert one file to Vorn\n"
    "  talvexconv FORMAT -o FOLDER INPUT...\n"
    "                                    convert several files into FOLDER\n"
    "\n"
    "Without OUTPUT the output lies beside the input, named like it with the\n"
    "extension .q7 or .vorn in place of the input's own. A failed conversion\n"
    "prints the library's message and leaves no output file.\n"
    "\n"
    "Options:\n"
    "  -o, --output-dir FOLDER   write the outputs into FOLDER\n"
    "  -h, --help                show this help\n"
    "  --version                 show the program's version\n"
    "\n"
    "Exit status: 0 when every conversion succeeded, 1 when any failed,\n"
    "2 for a usage error.\n";

// Exit status 2 is the usage error the help text promises.
int Usage(const char* problem) {
  fprintf(stderr, "talvexconv: %s\n%s", problem, kUsage);
  return 2;
}

// The file name part of a path (after the last '/' or '\').
std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with its extension (if the file name has one) replaced.
std::string WithExtension(const std::string& path, const char* extension) {
  // "a.d/.rc" has its last dot at 4, where the name starts, so it becomes "a.d/.rc.q7";
  // "a.d/x.xml" becomes "a.d/x.q7".
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.find_last_of('.');
  size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  if (dot == std::string::npos || dot <= name_start) return path + extension;
  return path.substr(0, dot) + extension;
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  // stat follows links, so a link to a folder counts as a folder.
  return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == S_IFDIR;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage("no format given");
  std::string first = argv[1];
  if (first == "-h" || first == "--help") {
    fputs(kUsage, stdout);
    fputs("\n", stdout);
    fputs(kHelp, stdout);
    return 0;
  }
  if (first == "--version") {
    printf("talvexconv %s\n", TALVEXCONV_VERSION);
    return 0;
  }

  bool q7 = first == "q7";
  // A format must come before any file or option; only help and version may replace it.
  if (!q7 && first != "vorn") return Usage(("unknown format '" + first + "'").c_str());
  const char* extension = q7 ? ".q7" : ".vorn";

  std::string folder;
  std::vector<std::string> files;
  bool options_done = false;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (!options_done && (arg == "-o" || arg == "--output-dir")) {
      if (i + 1 >= argc) return Usage("-o needs a folder");
      // A repeated -o replaces the folder given before.
      folder = argv[++i];
    } else if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return Usage(("unknown option '" + arg + "'").c_str());
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) return Usage("no input file given");

  std::vector<std::pair<std::string, std::string>> jobs;
  if (!folder.empty()) {
    // Checked before any conversion runs, so a bad folder converts nothing.
    if (!IsDirectory(folder)) return Usage(("'" + folder + "' is not a folder").c_str());
    for (const std::string& input : files) {
      jobs.emplace_back(input, folder + "/" + WithExtension(BaseName(input), extension));
    }
  } else if (files.size() == 1) {
    jobs.emplace_back(files[0], WithExtension(files[0], extension));
  } else if (files.size() == 2) {
    jobs.emplace_back(files[0], files[1]);
  } else {
    return Usage("several inputs need -o FOLDER");
  }

  int failed = 0;
  for (const auto& job : jobs) {
    char error[1024];
    // The error text is printed only when the library returns nonzero.
    int result = q7 ? Talvex2Q7ConvertFile(job.first.c_str(), job.second.c_str(), 0, error,
                                           sizeof error)
                    : Talvex2VornConvertFile(job.first.c_str(), job.second.c_str(), 0, error,
                                             sizeof error);
    if (result == 0) {
      printf("%s -> %s\n", job.first.c_str(), job.second.c_str());
    } else {
      fprintf(stderr, "talvexconv: %s: %s\n", job.first.c_str(), error);
      ++failed;
    }
  }
  // Any failed job makes the exit status 1; the other jobs still run.
  return failed ? 1 : 0;
}
