/*
 * Copy moves a stream in fixed chunks and reports errno, or EIO when the C library left errno at
 * 0. The two public functions open the file side, set errno to 0 so a stale value is not reported,
 * and run Copy. Each also handles the closing or flushing that can fail after the last write.
 */
#include "tools/standardstreams.h"

#include <cerrno>
#include <vector>

namespace {

// 65536 bytes per read and write.
constexpr size_t kChunk = 1 << 16;

// Copies until `from` ends; the errno of a failure, or 0.
int Copy(FILE* from, FILE* to, bool* failed_reading) {
  std::vector<char> buffer(kChunk);
  for (;;) {
    size_t got = fread(buffer.data(), 1, kChunk, from);
    // A short write is a failure of the writing side, whatever the reading side did.
    if (got > 0 && fwrite(buffer.data(), 1, got, to) != got) {
      *failed_reading = false;
      return errno != 0 ? errno : EIO;
    }
    // A short read means end of input or an error; ferror below tells the two apart.
    if (got < kChunk) break;
  }
  if (ferror(from)) {
    *failed_reading = true;
    return errno != 0 ? errno : EIO;
  }
  return 0;
}

}  // namespace

int CopyStreamToFile(FILE* from, const std::string& path, bool* failed_reading) {
  *failed_reading = false;
  FILE* to = fopen(path.c_str(), "wb");
  // *failed_reading is still false here, so a failed open counts against the writing side.
  if (to == nullptr) return errno;
  errno = 0;
  int error = Copy(from, to, failed_reading);
  // Buffered data is written at fclose, so a close failure is a write failure. It is reported only
  // when the copy itself succeeded.
  if (fclose(to) != 0 && error == 0) {
    *failed_reading = false;
    error = errno != 0 ? errno : EIO;
  }
  return error;
}

int CopyFileToStream(const std::string& path, FILE* to, bool* failed_reading) {
  *failed_reading = true;
  FILE* from = fopen(path.c_str(), "rb");
  // *failed_reading was set to true above, so a failed open counts against the reading side.
  if (from == nullptr) return errno;
  errno = 0;
  int error = Copy(from, to, failed_reading);
  // The stream belongs to the caller, so it is only flushed, never closed.
  fclose(from);
  if (error == 0 && fflush(to) != 0) {
    *failed_reading = false;
    error = errno != 0 ? errno : EIO;
  }
  return error;
}
