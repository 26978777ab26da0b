// The command line of talvexconv, read into Arguments. Options may come
// before or after the format word and the inputs, short ones may be grouped
// ("-nv", "-j4", "-oout.q7"), long ones take "--opt=value" or "--opt value",
// and "--" ends the options. Reading touches nothing on disk.
#ifndef TALVEX_TOOLS_ARGUMENTS_H_
#define TALVEX_TOOLS_ARGUMENTS_H_

#include <string>
#include <vector>

enum class Format { kQ7, kVorn };

struct Arguments {
  bool help = false;
  bool version = false;
  Format format = Format::kQ7;
  std::vector<std::string> inputs;  // "-" is standard input
  std::string output;               // -o; "-" is standard output
  bool has_output = false;
  std::string output_dir;  // -d
  bool has_output_dir = false;
  std::vector<std::string> files_from;  // --files-from, in the order given
  bool no_clobber = false;
  int jobs = 0;  // 0: one per core
  bool quiet = false;
  bool verbose = false;
};

// Reads argv[1..argc-1]. Returns "" and fills `arguments`, or returns the
// reason the command line is unusable (no format, an unknown option, a
// missing or empty option value, a bad -j count, no input). With --help or
// --version anywhere before "--", nothing else is checked.
std::string ParseArguments(int argc, const char* const* argv, Arguments* arguments);

// The extension of an output of `format`, with its dot.
const char* FormatExtension(Format format);

#endif  // TALVEX_TOOLS_ARGUMENTS_H_
