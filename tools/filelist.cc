/*
 * Reads a whole --files-from list into memory, from a file or from standard input, and hands the
 * text to SplitFileList to split into paths.
 */
#include "tools/filelist.h"

#include <cerrno>
#include <cstdio>

#include "tools/toolplatform.h"

void SplitFileList(const std::string& text, std::vector<std::string>* paths) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t stop = end;
    // Only a CR directly before the LF is dropped; a line holding just "\r" becomes empty and is
    // skipped.
    if (stop > start && text[stop - 1] == '\r') --stop;
    if (stop > start) paths->push_back(text.substr(start, stop - start));
    start = end + 1;
  }
}

std::string ReadFileList(const std::string& path, std::vector<std::string>* paths) {
  bool standard_input = path == "-";
  FILE* file = standard_input ? stdin : fopen(path.c_str(), "rb");
  if (file == nullptr) return ErrorText(errno);
  // fopen can succeed on a directory, so the type is checked after opening; standard input is
  // never closed here.
  if (!standard_input) {
    FileFacts facts = StatPath(path);
    if (facts.error == 0 && facts.is_directory) {
      fclose(file);
      return ErrorText(EISDIR);
    }
  }
  std::string text;
  char buffer[65536];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  int error = ferror(file) ? errno : 0;
  if (!standard_input) fclose(file);
  if (error != 0) return ErrorText(error);
  SplitFileList(text, paths);
  return "";
}
