// Decides where each input's output goes, and refuses a command line that
// would lose data before anything is converted: an output that is one of
// the inputs, two inputs with one output, -o with several inputs.
#ifndef TALVEX_TOOLS_OUTPUTPLAN_H_
#define TALVEX_TOOLS_OUTPUTPLAN_H_

#include <functional>
#include <string>
#include <vector>

#include "tools/arguments.h"
#include "tools/toolplatform.h"

// One conversion: "-" as input is standard input, as output standard output.
struct Job {
  std::string input;
  std::string output;
};

// How the plan looks at the file system (StatPath in the tool, a table in
// tests).
using StatFunction = std::function<FileFacts(const std::string&)>;

// The output path of `input` for the format, without -o: beside the input,
// or in `folder` when it is not empty. The input's extension is replaced
// (a name without one, or a dot file, gets the extension added).
std::string OutputPathFor(const std::string& input, Format format, const std::string& folder);

// Fills `jobs` from `inputs` (the command line's, then those of the lists)
// and the output options. Returns the refusals, one line each (empty when
// the plan is safe). `standard_input` describes the file behind standard
// input, which is an input too when "-" is given.
std::vector<std::string> PlanOutputs(const Arguments& arguments,
                                     const std::vector<std::string>& inputs,
                                     const StatFunction& stat, const FileFacts& standard_input,
                                     std::vector<Job>* jobs);

#endif  // TALVEX_TOOLS_OUTPUTPLAN_H_
