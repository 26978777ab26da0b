#include "api/loader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "api/lasttagsearch.h"
#include "api/platform.h"
#include "text/piecereader.h"
#include "xml/xmlparser.h"

int StartsWith(const Str& text, const Str& prefix) {
  return text.GetLength() >= prefix.GetLength() &&
         text.Mid(0, prefix.GetLength()) == prefix.GetChars();
}

namespace {

// Closes the file however the load ends.
struct FileCloser {
  FILE* file;
  ~FileCloser() { fclose(file); }
};

CXmlNode* Load(FILE* file, const Str& path, XmlElementSink* sink) {
  // The file is parsed as it is read, a buffer at a time.
  PieceReader reader(file);
  bool has_piece = reader.Next();
  if (reader.Failed()) throw Str("cannot open the file ") + path;
  // An empty file has no first piece and fails like any other non-XML file.
  Str first;
  if (has_piece) first.Append(reader.Data(), std::min(reader.Length(), 5));
  if (!StartsWith(first, Str("<?xml"))) throw path + " is not an XML file";

  std::unique_ptr<CXmlNode> root;
  try {
    root.reset(ParseXml(reader, sink));
  } catch (const Str&) {
    // A file that could not be read to its end is reported as such, not
    // for what its truncated text looks like.
    if (reader.Failed()) throw Str("cannot open the file ") + path;
    throw;
  }
  if (reader.Failed()) {
    // The tree goes: the sink stops reading what it was handed.
    if (sink != nullptr) sink->Abandon();
    throw Str("cannot open the file ") + path;
  }
  return root.release();
}

// Opens the file at `path` for reading in binary; a directory is no file.
FILE* Open(const Str& path) {
  FILE* file = fopen(path.GetChars(), "rb");
  if (file == nullptr) throw Str("cannot open the file ") + path;
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
    fclose(file);
    throw Str("cannot open the file ") + path;
  }
  return file;
}

CXmlNode* Load(const Str& path, XmlElementSink* sink) {
  FileCloser closer{Open(path)};
  return Load(closer.file, path, sink);
}

using FileOffset = int64_t;
int Seek(FILE* file, FileOffset offset, int origin) {
  return SeekFile(file, offset, origin);
}
FileOffset Tell(FILE* file) {
  return TellFile(file);
}

// The start of the first line in the 64 KB after `from` whose first bytes
// after blanks are `line`, or -1.
FileOffset FindLineStart(FILE* file, FileOffset from, const char* line) {
  constexpr size_t kWindow = size_t{64} << 10;
  // A line found near the window's end may run on past it by this much.
  constexpr size_t kSlack = 256;
  size_t length = strlen(line);
  if (Seek(file, from, SEEK_SET) != 0) return -1;
  std::unique_ptr<char[]> buffer(new char[kWindow + kSlack]);
  size_t count = fread(buffer.get(), 1, kWindow + kSlack, file);
  if (ferror(file)) return -1;
  const char* first = buffer.get();
  const char* limit = first + count;
  const char* stop = first + std::min(count, kWindow);
  for (const char* at = first; at < stop; ++at) {
    at = static_cast<const char*>(memchr(at, '\n', static_cast<size_t>(stop - at)));
    if (at == nullptr) break;
    const char* text = at + 1;
    while (text < limit && (*text == ' ' || *text == '\t')) ++text;
    if (static_cast<size_t>(limit - text) >= length && memcmp(text, line, length) == 0) {
      return from + (at + 1 - first);
    }
  }
  return -1;
}

// `read` given the pieces of `file` from byte `from` on, no more than
// `length` bytes (negative: to its end).
bool ReadFrom(FILE* file, FileOffset from, int64_t length,
              const std::function<bool(PieceReader&)>& read) {
  if (from < 0 || Seek(file, from, SEEK_SET) != 0) return false;
  PieceReader reader(file, length);
  return read(reader) && !reader.Failed();
}

}  // namespace

int64_t RegularTalvexFileSize(const Str& path) {
  return RegularFileSize(path.GetChars());
}

bool ReadLastTalvexElement(const Str& path, const char* name, const char* stop,
                           const std::function<bool(PieceReader&)>& read) {
  int64_t start = LastTagSearch(path, name, stop).Run();
  FILE* file = fopen(path.GetChars(), "rb");
  if (file == nullptr) return false;
  FileCloser closer{file};
  return ReadFrom(file, start, -1, read);
}

TalvexElementPlace FindLastTalvexElement(const Str& path, const char* name, const char* stop,
                                         const char* line, double share) {
  LastTagSearch search(path, name, stop);
  return FindLastTalvexElement(path, search, line, share);
}

TalvexElementPlace FindLastTalvexElement(const Str& path, LastTagSearch& search, const char* line,
                                         double share) {
  TalvexElementPlace place;
  FILE* file = fopen(path.GetChars(), "rb");
  if (file == nullptr) return place;
  FileCloser closer{file};
  place.start = search.Run();
  if (place.start < 0 || Seek(file, 0, SEEK_END) != 0) return place;
  place.end = Tell(file);
  if (place.end > place.start) {
    auto rest = static_cast<double>(place.end - place.start);
    place.split = FindLineStart(file, place.start + static_cast<FileOffset>(rest * share), line);
  }
  return place;
}

bool ReadTalvexFilePart(const Str& path, int64_t from, int64_t length,
                        const std::function<bool(PieceReader&)>& read) {
  FILE* file = fopen(path.GetChars(), "rb");
  if (file == nullptr) return false;
  FileCloser closer{file};
  return ReadFrom(file, from, length, read);
}

bool ParseLastTalvexElement(const Str& path, const char* name, const char* stop,
                            XmlElementSink* sink) {
  return ReadLastTalvexElement(path, name, stop, [sink](PieceReader& reader) {
    try {
      std::unique_ptr<CXmlNode> element(ParseXmlElement(reader, sink));
      return true;
    } catch (const Str&) {
      return false;
    }
  });
}

CXmlNode* LoadTalvexFile(const Str& path, XmlElementSink* sink) {
  try {
    return Load(path, sink);
  } catch (const Str& message) {
    throw Str("XML parsing error: ") + message;
  }
}

CXmlNode* LoadTalvexStream(FILE* file, const Str& path) {
  try {
    return Load(file, path, nullptr);
  } catch (const Str& message) {
    throw Str("XML parsing error: ") + message;
  }
}
