/*
 * Builds a glibc fopencookie stream over a heap copy of the bytes. Once every byte has been read,
 * the read callback fails with EIO, which stdio reports through the error flag.
 */
#include "support/failingstream.h"

#include <sys/types.h>

#include <cerrno>
#include <cstring>

namespace {

struct Source {
  std::string bytes;
  size_t at = 0;
};

ssize_t ReadSource(void* cookie, char* buffer, size_t size) {
  Source* source = static_cast<Source*>(cookie);
  if (source->at == source->bytes.size()) {
    errno = EIO;
    return -1;
  }
  size_t n = std::min(size, source->bytes.size() - source->at);
  memcpy(buffer, source->bytes.data() + source->at, n);
  source->at += n;
  return static_cast<ssize_t>(n);
}

int CloseSource(void* cookie) {
  delete static_cast<Source*>(cookie);
  return 0;
}

}  // namespace

FILE* OpenFailingStream(const std::string& bytes) {
  cookie_io_functions_t functions{ReadSource, nullptr, nullptr, CloseSource};
  Source* source = new Source{bytes, 0};
  FILE* file = fopencookie(source, "rb", functions);
  // When opening fails, no stream owns the Source, so it is deleted here.
  if (file == nullptr) delete source;
  return file;
}
