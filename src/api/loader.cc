#include "api/loader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/platform.h"
#include "text/piecereader.h"
#include "xml/xmlbytes.h"
#include "xml/xmlparser.h"

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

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

// Whether `tag` ("<" + a name) begins at `at`, followed by a byte that
// cannot continue a name (or by `limit` when that is the end of the file).
bool TagAt(const char* at, const char* limit, bool limit_is_end, const std::string& tag) {
  size_t size = tag.size();
  if (static_cast<size_t>(limit - at) < size || memcmp(at, tag.data(), size) != 0) return false;
  const char* after = at + size;
  return after == limit ? limit_is_end : !IsNameByte(*after);
}

// Going back from `before` through [first, before): the first place where
// `needle` or `barrier` (see TagAt, both "<" + a name) begins. Returns 1
// and sets *found for the needle (which wins where both begin), -1 for the
// barrier, 0 when neither is there. A tag may run on to `limit`.
int FindLast(const std::string& needle, const std::string& barrier, const char* first,
             const char* limit, const char* before, bool limit_is_end, const char** found) {
  auto check = [&](const char* at) {
    if (TagAt(at, limit, limit_is_end, needle)) {
      *found = at;
      return 1;
    }
    return TagAt(at, limit, limit_is_end, barrier) ? -1 : 0;
  };
  const char* p = before;
#if defined(__SSE2__) && defined(__GNUC__)
  // Sixteen places at a time, where a '<' is followed by the next two bytes
  // of either tag: most blocks have none, and the few places found are
  // checked in full, the last first.
  if (needle.size() >= 3 && barrier.size() >= 3) {
    // The last places, whose blocks would read past `limit`, one by one.
    for (; p > first && p > limit - 2; --p) {
      if (p[-1] == '<') {
        if (int result = check(p - 1)) return result;
      }
    }
    auto load = [](const char* at) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    const __m128i open = _mm_set1_epi8('<');
    const __m128i needle1 = _mm_set1_epi8(needle[1]);
    const __m128i needle2 = _mm_set1_epi8(needle[2]);
    const __m128i barrier1 = _mm_set1_epi8(barrier[1]);
    const __m128i barrier2 = _mm_set1_epi8(barrier[2]);
    for (; p - first >= 16; p -= 16) {
      const char* block = p - 16;
      __m128i second = load(block + 1);
      __m128i third = load(block + 2);
      __m128i either = _mm_or_si128(
          _mm_and_si128(_mm_cmpeq_epi8(second, needle1), _mm_cmpeq_epi8(third, needle2)),
          _mm_and_si128(_mm_cmpeq_epi8(second, barrier1), _mm_cmpeq_epi8(third, barrier2)));
      __m128i hits = _mm_and_si128(_mm_cmpeq_epi8(load(block), open), either);
      unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
      while (mask != 0) {
        int bit = 31 - __builtin_clz(mask);
        if (int result = check(block + bit)) return result;
        mask &= ~(1u << bit);
      }
    }
  }
#endif
  for (; p > first; --p) {
    if (p[-1] == '<') {
      if (int result = check(p - 1)) return result;
    }
  }
  return 0;
}

// Where the last "<" + name (see FindLast) after the last "<" + stop begins
// in `file`, or -1. The file is read backwards 64 KB at a time, so a
// section near the end is found fast.
FileOffset FindLastStartTag(FILE* file, const char* name, const char* stop) {
  std::string needle = std::string("<") + name;
  std::string barrier = std::string("<") + stop;
  if (Seek(file, 0, SEEK_END) != 0) return -1;
  FileOffset size = Tell(file);
  if (size < 0) return -1;
  constexpr FileOffset kChunk = FileOffset{64} << 10;
  // A match may run past a chunk's end by its length and one byte.
  const FileOffset overlap = static_cast<FileOffset>(std::max(needle.size(), barrier.size()) + 1);
  // Left uninitialised: it is read into before it is searched.
  std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(std::min(size, kChunk) + overlap)]);
  for (FileOffset end = size; end > 0;) {
    FileOffset start = end > kChunk ? end - kChunk : 0;
    FileOffset stop_at = std::min(size, end + overlap);
    size_t count = static_cast<size_t>(stop_at - start);
    if (Seek(file, start, SEEK_SET) != 0 || fread(buffer.get(), 1, count, file) != count) {
      return -1;
    }
    const char* first = buffer.get();
    const char* limit = first + count;
    const char* before = first + (end - start);
    bool at_end = stop_at == size;
    const char* match = nullptr;
    int found = FindLast(needle, barrier, first, limit, before, at_end, &match);
    if (found < 0) return -1;
    if (found > 0) return start + (match - first);
    end = start;
  }
  return -1;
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
  FILE* file = fopen(path.GetChars(), "rb");
  if (file == nullptr) return false;
  FileCloser closer{file};
  return ReadFrom(file, FindLastStartTag(file, name, stop), -1, read);
}

TalvexElementPlace FindLastTalvexElement(const Str& path, const char* name, const char* stop,
                                         const char* line, double share) {
  TalvexElementPlace place;
  FILE* file = fopen(path.GetChars(), "rb");
  if (file == nullptr) return place;
  FileCloser closer{file};
  place.start = FindLastStartTag(file, name, stop);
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
