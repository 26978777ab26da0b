/*
 * Runs one conversion through a caller-supplied function and records its result, the whole error
 * buffer, standard output and the output file. Standard output is redirected into one scratch file
 * in the working directory for the call, so two captures must not overlap. Records are stored as
 * four files per case and extension, and two records are compared field by field with a printable
 * excerpt of the first difference.
 */
#include "corpus.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

const char kConsoleCapture[] = "console.capture";

// Standard output as the library's printf sees it, sent to a file for the
// length of one call.
class StdoutCapture {
 public:
  // Flushes first so text buffered before the call does not land in the file. If dup fails nothing
  // is redirected and Finish returns an empty string; if only fopen fails the descriptor is still
  // saved and later restored.
  StdoutCapture() {
    fflush(stdout);
    saved_ = dup(fileno(stdout));
    file_ = fopen(kConsoleCapture, "wb");
    if (saved_ >= 0 && file_ != nullptr) dup2(fileno(file_), fileno(stdout));
  }
  // Restores standard output even when the caller never called Finish; a second Finish just
  // returns the text already read.
  ~StdoutCapture() { Finish(); }

  // Ends the capture and returns what was written, CR LF read as LF (the
  // Windows C library writes standard output in text mode).
  std::string Finish() {
    if (saved_ < 0) return text_;
    fflush(stdout);
    dup2(saved_, fileno(stdout));
    close(saved_);
    saved_ = -1;
    if (file_ != nullptr) fclose(file_);
    file_ = nullptr;
    std::string raw;
    ReadBytes(kConsoleCapture, &raw);
    remove(kConsoleCapture);
    for (size_t i = 0; i < raw.size(); ++i) {
      // Only a CR directly before LF is dropped: "a\r\nb" becomes "a\nb", while a lone CR is kept.
      if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
      text_ += raw[i];
    }
    return text_;
  }

 private:
  int saved_ = -1;
  FILE* file_ = nullptr;
  std::string text_;
};

std::string RecordPath(const std::string& folder, const std::string& name,
                       const std::string& extension, const char* kind) {
  return folder + "/" + name + "." + extension + "." + kind;
}

// Shows about 120 characters starting at byte from; each byte outside printable ASCII becomes a
// four-character escape such as \x0A, and the limit is checked before appending, so an escape may
// run past it.
std::string Printable(const std::string& bytes, size_t from) {
  std::string shown;
  for (size_t i = from; i < bytes.size() && shown.size() < 120; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  return shown;
}

std::string FirstDifference(const char* what, const std::string& a, const std::string& b) {
  // Ends at the first unequal byte, or at the shorter size when one string is a prefix of the
  // other: "abc" against "abd" gives 2.
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  std::ostringstream out;
  out << what << " differ at byte " << i << " (sizes " << a.size() << " and " << b.size()
      << "):\n  Linux:   " << Printable(a, i) << "\n  Windows: " << Printable(b, i);
  return out.str();
}

}  // namespace

std::string CorpusCase::OutputFor(const std::string& extension) const {
  std::string path = output;
  size_t at = path.find("{ext}");
  if (at != std::string::npos) path.replace(at, 5, extension);
  return path;
}

std::vector<CorpusCase> ReadCases(const std::string& list_path) {
  std::vector<CorpusCase> cases;
  std::ifstream in(list_path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // Drops the CR of a CR LF line end, since the list is read in binary mode.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t tab1 = line.find('\t');
    size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    // Lines with fewer than two tabs are skipped; the output field keeps any later tabs.
    if (tab2 == std::string::npos) continue;
    cases.push_back(
        {line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)});
  }
  return cases;
}

bool Observed::operator==(const Observed& other) const {
  return result == other.result && error == other.error && console == other.console &&
         output_exists == other.output_exists && output == other.output;
}

Observed Observe(const ConvertCall& convert, const std::string& input, const std::string& output,
                 bool stale_output, int showMessageBox) {
  // A directory at output is left untouched, since no file can be written in its place.
  if (stale_output && !IsDirectory(output)) WriteBytes(output, "stale output of an earlier run\n");
  Observed seen;
  // Filled with '#' so the record shows exactly which bytes the conversion wrote.
  std::string buffer(kErrorBufferSize, '#');
  {
    StdoutCapture capture;
    seen.result =
        convert(input.c_str(), output.c_str(), showMessageBox, &buffer[0], kErrorBufferSize);
    seen.console = capture.Finish();
  }
  seen.error = buffer;
  if (!IsDirectory(output)) seen.output_exists = ReadBytes(output, &seen.output);
  return seen;
}

Observed RunCase(const CorpusCase& c, const std::string& extension, const ConvertCall& convert) {
  std::string output = c.OutputFor(extension);
  // When the output path is the input, no stale file is planted and nothing is removed afterwards,
  // so the input survives.
  bool is_input = output == c.input;
  Observed seen = Observe(convert, c.input, output, !is_input);
  if (!is_input && seen.output_exists) remove(output.c_str());
  return seen;
}

bool WriteObserved(const std::string& folder, const std::string& name, const std::string& extension,
                   const Observed& observed) {
  bool ok = WriteBytes(RecordPath(folder, name, extension, "code"),
                       std::to_string(observed.result) + "\n") &&
            WriteBytes(RecordPath(folder, name, extension, "err"), observed.error) &&
            WriteBytes(RecordPath(folder, name, extension, "console"), observed.console);
  std::string out = RecordPath(folder, name, extension, "out");
  if (observed.output_exists) return ok && WriteBytes(out, observed.output);
  // Deletes an out record of an earlier run, so reading it back gives output_exists false.
  remove(out.c_str());
  return ok;
}

bool ReadObserved(const std::string& folder, const std::string& name, const std::string& extension,
                  Observed* observed) {
  std::string code;
  if (!ReadBytes(RecordPath(folder, name, extension, "code"), &code) ||
      !ReadBytes(RecordPath(folder, name, extension, "err"), &observed->error) ||
      !ReadBytes(RecordPath(folder, name, extension, "console"), &observed->console)) {
    return false;
  }
  observed->result = std::stoi(code);
  // A missing out record is not a failure: it means the conversion left no file.
  observed->output_exists =
      ReadBytes(RecordPath(folder, name, extension, "out"), &observed->output);
  return true;
}

bool ReadBytes(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *bytes = all.str();
  // An empty file reads as an empty string and true; only an unopenable file or a read error gives
  // false.
  return !in.bad();
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == S_IFDIR;
}

std::string DescribeDifference(const Observed& expected, const Observed& actual) {
  // Fields are checked in a fixed order and only the first differing one is described; a result
  // mismatch also shows the start of the Windows error buffer.
  if (expected.result != actual.result) {
    return "results differ: Linux " + std::to_string(expected.result) + ", Windows " +
           std::to_string(actual.result) + "; Windows error: " + Printable(actual.error, 0);
  }
  if (expected.error != actual.error) {
    return FirstDifference("error buffers", expected.error, actual.error);
  }
  if (expected.console != actual.console) {
    return FirstDifference("console lines", expected.console, actual.console);
  }
  if (expected.output_exists != actual.output_exists) {
    return std::string("output file ") + (expected.output_exists ? "missing" : "left behind") +
           " on Windows";
  }
  if (expected.output != actual.output) {
    return FirstDifference("output files", expected.output, actual.output);
  }
  return "no difference";
}
