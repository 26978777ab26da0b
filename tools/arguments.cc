/*
 * Turns argv into an Arguments record in two passes. The first pass only looks for --help and
 * --version and ends parsing if either is found. The second pass reads left to right: it matches
 * long and short options against one table, takes the first bare word as the format and every
 * later one as an input. Each matched option goes through Apply, so long and short spellings share
 * one path that stores the value and reports a bad one. The first problem ends parsing and is
 * returned as text; checks across options run only after the whole line is read.
 */
#include "tools/arguments.h"

#include <cstring>

namespace {

// Each option has one table row, and Apply switches on this value, so a new option needs both a
// row and a case.
enum class Option { kOutput, kOutputDir, kNoClobber, kJobs, kFilesFrom, kQuiet, kVerbose };

struct OptionInfo {
  Option option;
  char short_name;  // 0: long form only
  const char* long_name;
  bool takes_value;
};

// Searched linearly by FindShort and FindLong; a row whose short name is 0 is never found by
// FindShort, since no character of a C string argument is 0.
const OptionInfo kOptions[] = {
    {Option::kOutput, 'o', "output", true},         {Option::kOutputDir, 'd', "output-dir", true},
    {Option::kNoClobber, 'n', "no-clobber", false}, {Option::kJobs, 'j', "jobs", true},
    {Option::kFilesFrom, 0, "files-from", true},    {Option::kQuiet, 'q', "quiet", false},
    {Option::kVerbose, 'v', "verbose", false},
};

const OptionInfo* FindShort(char name) {
  for (const OptionInfo& info : kOptions) {
    if (info.short_name == name) return &info;
  }
  return nullptr;
}

const OptionInfo* FindLong(const std::string& name) {
  for (const OptionInfo& info : kOptions) {
    if (name == info.long_name) return &info;
  }
  return nullptr;
}

// ASCII-only, so the format word matches the same way in any locale: "Q7" and "VoRn" are both
// accepted.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// How an option was written, for messages: "-o" or "--output".
std::string Spelling(const OptionInfo& info, bool as_long) {
  return as_long ? std::string("--") + info.long_name : std::string("-") + info.short_name;
}

// Reads the -j count: a decimal number of at least 1. Larger counts than
// there are files are harmless; absurd ones are refused as typing errors.
bool ParseJobs(const std::string& text, int* jobs) {
  // At most four digits keeps value below 10000, so the loop cannot overflow; "01024" is refused
  // for its length although it names 1024.
  if (text.empty() || text.size() > 4) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 1024) return false;
  *jobs = value;
  return true;
}

std::string Apply(const OptionInfo& info, bool as_long, const std::string& value,
                  Arguments* arguments) {
  // Flags get an empty value, so this applies only to options that take one; "--output=" and "-o
  // ''" are refused here.
  if (info.takes_value && value.empty()) {
    return "the value of " + Spelling(info, as_long) + " is empty";
  }
  switch (info.option) {
    case Option::kOutput:
      arguments->output = value;
      arguments->has_output = true;
      break;
    case Option::kOutputDir:
      arguments->output_dir = value;
      arguments->has_output_dir = true;
      break;
    case Option::kNoClobber:
      arguments->no_clobber = true;
      break;
    case Option::kJobs:
      if (!ParseJobs(value, &arguments->jobs)) {
        return "invalid number of jobs '" + value + "' (" + Spelling(info, as_long) +
               " takes a number from 1 to 1024)";
      }
      break;
    case Option::kFilesFrom:
      // The only option that accumulates; every other option given twice keeps its last value.
      arguments->files_from.push_back(value);
      break;
    case Option::kQuiet:
      arguments->quiet = true;
      break;
    case Option::kVerbose:
      arguments->verbose = true;
      break;
  }
  return "";
}

}  // namespace

const char* FormatExtension(Format format) {
  return format == Format::kQ7 ? ".q7" : ".vorn";
}

std::string ParseArguments(int argc, const char* const* argv, Arguments* arguments) {
  *arguments = Arguments();
  // --help and --version answer whatever else the command line holds, so
  // that "talvexconv q7 --help" helps instead of complaining.
  for (int i = 1; i < argc; ++i) {
    // Arguments after "--" are inputs, so a file named --help placed there is converted, not
    // obeyed.
    if (strcmp(argv[i], "--") == 0) break;
    if (strcmp(argv[i], "-h") == 0 || strcmp(argv[i], "--help") == 0) arguments->help = true;
    if (strcmp(argv[i], "--version") == 0) arguments->version = true;
  }
  if (arguments->help || arguments->version) return "";

  bool options_done = false;
  bool has_format = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      // Example "--jobs=4": equals is 6, name is substr(2, 4) = "jobs", and value is "4"; "--=x"
      // gives an empty name and is reported as unknown.
      size_t equals = arg.find('=');
      std::string name =
          arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      const OptionInfo* info = FindLong(name);
      if (info == nullptr) return "unknown option '--" + name + "'";
      std::string value;
      if (equals != std::string::npos) {
        if (!info->takes_value) return "option '--" + name + "' takes no value";
        value = arg.substr(equals + 1);
      } else if (info->takes_value) {
        if (i + 1 >= argc) return "option '--" + name + "' needs a value";
        value = argv[++i];
      }
      std::string problem = Apply(*info, true, value, arguments);
      if (!problem.empty()) return problem;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      // Each character after '-' is an option, so "-nv" sets two flags; a bare "-" is too short
      // for this branch and is treated as a word.
      for (size_t k = 1; k < arg.size(); ++k) {
        const OptionInfo* info = FindShort(arg[k]);
        if (info == nullptr) return std::string("unknown option '-") + arg[k] + "'";
        std::string value;
        if (info->takes_value) {
          // The rest of the group is the value; else the next argument.
          if (k + 1 < arg.size()) {
            value = arg.substr(k + 1);
          } else if (i + 1 < argc) {
            value = argv[++i];
          } else {
            return std::string("option '-") + arg[k] + "' needs a value";
          }
          // Example "-nj4": n is a flag, then j takes "4"; jumping k to the end keeps the value's
          // characters from being read as options.
          k = arg.size();
        }
        std::string problem = Apply(*info, false, value, arguments);
        if (!problem.empty()) return problem;
      }
    } else if (!has_format) {
      std::string word = Lower(arg);
      if (word == "q7") {
        arguments->format = Format::kQ7;
      } else if (word == "vorn") {
        arguments->format = Format::kVorn;
      } else {
        return "unknown format '" + arg + "' (the formats are q7 and vorn)";
      }
      has_format = true;
    } else {
      if (arg.empty()) return "an input file name is empty";
      arguments->inputs.push_back(arg);
    }
  }
  // Checked after the loop so that options may follow the inputs; files_from counts as input
  // because its lists are read later.
  if (!has_format) return "no format given (q7 or vorn)";
  if (arguments->has_output && arguments->has_output_dir) {
    return "-o and -d cannot be used together";
  }
  if (arguments->inputs.empty() && arguments->files_from.empty()) return "no input file given";
  return "";
}
