// The input lists of --files-from: one path a line, as `find` prints them.
#ifndef TALVEX_TOOLS_FILELIST_H_
#define TALVEX_TOOLS_FILELIST_H_

#include <string>
#include <vector>

// Appends the paths of a list's text to `paths`. A line ends at LF; a CR
// before it is dropped (lists written on Windows); empty lines are passed
// over, as they name no file.
void SplitFileList(const std::string& text, std::vector<std::string>* paths);

// Reads the list at `path` ("-": standard input) into `paths`. Returns ""
// or why the list could not be read.
std::string ReadFileList(const std::string& path, std::vector<std::string>* paths);

#endif  // TALVEX_TOOLS_FILELIST_H_
