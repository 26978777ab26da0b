/*
 * PlanOutputs works in two passes. The first pass finds refusals that need no output paths: no
 * inputs, an empty name, "-" among several inputs, -o with several inputs or naming a folder, and
 * -d with standard input. If any exist it returns them with jobs left empty. Otherwise it builds
 * one Job per input, then looks each output up through the stat callback. It refuses an output
 * that is the same file (device and inode) as any regular input, and an output whose folder
 * identity and name another job already claimed.
 */
#include "tools/outputplan.h"

#include <cerrno>
#include <map>
#include <utility>

namespace {

using Identity = std::pair<uint64_t, uint64_t>;

// Only ASCII A-Z are folded; every other byte, including each byte of a multi-byte character, is
// left as it is.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Messages name "-" in words, because a bare dash reads poorly in a sentence.
std::string Show(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

}  // namespace

// With a folder only the last path part is kept, so "data/run.xml" in folder "out" becomes
// "out/run" plus the format's extension; without one the input's own folder stays in the result.
std::string OutputPathFor(const std::string& input, Format format, const std::string& folder) {
  std::string name = folder.empty() ? input : BaseName(input);
  // Index where the last path part begins, so that a dot in a folder name is never taken for the
  // extension.
  size_t name_start = name.size() - BaseName(name).size();
  size_t dot = name.find_last_of('.');
  // For "v1.2/notes", name_start is 5 and the last dot is at 2, so the whole name is the stem. For
  // ".cfg" the dot is at 0, so it is also kept whole and gains the extension.
  std::string stem = dot == std::string::npos || dot <= name_start ? name : name.substr(0, dot);
  std::string output = stem + FormatExtension(format);
  if (folder.empty()) return output;
  char last = folder.back();
  // A trailing backslash only counts as a separator where NamesIgnoreCase() is true; elsewhere a
  // '/' is added after it.
  bool ends_in_slash = last == '/' || (NamesIgnoreCase() && last == '\\');
  return folder + (ends_in_slash ? "" : "/") + output;
}

std::vector<std::string> PlanOutputs(const Arguments& arguments,
                                     const std::vector<std::string>& inputs,
                                     const StatFunction& stat, const FileFacts& standard_input,
                                     std::vector<Job>* jobs) {
  // When the second pass refuses, jobs stays filled, so callers must check the refusals and not
  // just the jobs.
  std::vector<std::string> refusals;
  jobs->clear();
  if (inputs.empty()) {
    refusals.push_back("no input file given");
    return refusals;
  }
  bool reads_standard_input = false;
  for (const std::string& input : inputs) {
    // The loop goes on after a problem so that every refusal is reported together, not one per
    // run.
    if (input.empty()) refusals.push_back("an input file name is empty");
    if (input == "-") reads_standard_input = true;
  }
  if (reads_standard_input && inputs.size() > 1) {
    refusals.push_back("standard input ('-') must be the only input");
  }
  if (arguments.has_output && inputs.size() > 1) {
    refusals.push_back("-o names the output of a single input, but " +
                       std::to_string(inputs.size()) + " inputs were given (use -d FOLDER)");
  }
  // "-o -" is standard output and is not looked up. A path that does not exist yet passes, since
  // it will be created.
  if (arguments.has_output && arguments.output != "-") {
    FileFacts facts = stat(arguments.output);
    if (facts.error == 0 && facts.is_directory) {
      refusals.push_back("-o " + arguments.output +
                         ": is a folder (use -d to write the outputs into it)");
    }
  }
  if (arguments.has_output_dir && reads_standard_input) {
    refusals.push_back("standard input has no name for its output in a folder (use -o FILE)");
  }
  // Stopping here keeps the job list empty, and the second pass then only sees combinations these
  // checks allow.
  if (!refusals.empty()) return refusals;

  for (const std::string& input : inputs) {
    // Precedence is -o, then "-" to standard output, then a name derived from the input.
    Job job{input, ""};
    if (arguments.has_output) {
      job.output = arguments.output;
    } else if (input == "-") {
      job.output = "-";
    } else {
      job.output = OutputPathFor(input, arguments.format,
                                 arguments.has_output_dir ? arguments.output_dir : "");
    }
    jobs->push_back(job);
  }

  // Every input that exists, by identity: an output must be none of them.
  std::map<Identity, size_t> input_files;
  for (size_t i = 0; i < inputs.size(); ++i) {
    // "-" is identified by the file behind standard input, so "< in.xml -o in.xml" is caught.
    // Pipes and terminals are not regular files and are not recorded. emplace keeps the first
    // index when one file is listed twice.
    FileFacts facts = inputs[i] == "-" ? standard_input : stat(inputs[i]);
    if (facts.error == 0 && facts.is_regular) {
      input_files.emplace(Identity(facts.device, facts.inode), i);
    }
  }
  // Outputs by folder and name: one output may not serve two inputs.
  std::map<std::pair<std::string, std::string>, size_t> outputs;
  for (size_t i = 0; i < jobs->size(); ++i) {
    const Job& job = (*jobs)[i];
    // Standard output has no path that could meet an input or another output.
    if (job.output == "-") continue;
    FileFacts facts = stat(job.output);
    // An output that does not exist yet cannot be an input, so only the duplicate check below
    // applies to it.
    if (facts.error == 0) {
      auto same = input_files.find(Identity(facts.device, facts.inode));
      if (same != input_files.end()) {
        std::string itself = job.input == "-" ? "the file on standard input" : "the input itself";
        // A match with the job's own index means the job would overwrite its own input; any other
        // index names the input it would destroy.
        refusals.push_back(same->second == i
                               ? "refusing to write " + job.output + ": it is " + itself
                               : "refusing to write " + job.output + ", the output of " +
                                     Show(job.input) + ": it is the input " +
                                     Show(inputs[same->second]));
        // An output already refused is left out of the duplicate map, so it gets only one message.
        continue;
      }
    }
    std::string folder = ParentDirectory(job.output);
    FileFacts folder_facts = stat(folder);
    // Keying by the folder's device and inode makes "out/a.q7" and "./out/a.q7" collide. A folder
    // that cannot be looked up is keyed by its text instead.
    std::string folder_key = folder_facts.error == 0 ? std::to_string(folder_facts.device) + ":" +
                                                           std::to_string(folder_facts.inode)
                                                     : folder;
    std::string name = BaseName(job.output);
    // Where names ignore case, "A.q7" and "a.q7" get the same key.
    if (NamesIgnoreCase()) name = Lower(name);
    auto inserted = outputs.emplace(std::make_pair(folder_key, name), i);
    // A failed insertion means an earlier job already claimed this folder and name; the message
    // names that earlier job's input first.
    if (!inserted.second) {
      const Job& first = (*jobs)[inserted.first->second];
      refusals.push_back(Show(first.input) + " and " + Show(job.input) +
                         " would both be written to " + job.output);
    }
  }
  return refusals;
}
