/*
 * Paths are kept in four fixed slots of 4096 bytes each. RememberTemporary and ForgetTemporary
 * change the slots under a mutex. RemoveRememberedTemporaries reads them without locking, so it
 * can run inside a signal handler.
 */
#include "tools/temporaries.h"

#include <csignal>
#include <cstring>
#include <mutex>

namespace {

// Fixed buffers: the signal handler that reads them may not allocate.
constexpr int kSlots = 4;
char paths[kSlots][4096];
volatile sig_atomic_t used[kSlots];
std::mutex mutex;

}  // namespace

void RememberTemporary(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex);
  for (int i = 0; i < kSlots; ++i) {
    // The size check leaves room for the terminating zero. When all four slots are taken, the path
    // is not remembered.
    if (!used[i] && path.size() < sizeof paths[i]) {
      memcpy(paths[i], path.c_str(), path.size() + 1);
      // The flag is set only after the copy, so a slot marked used always holds a whole path.
      used[i] = 1;
      return;
    }
  }
}

void ForgetTemporary(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex);
  for (int i = 0; i < kSlots; ++i) {
    // Every matching slot is cleared, so a path remembered twice is forgotten at once.
    if (used[i] && path == paths[i]) used[i] = 0;
  }
}

void RemoveRememberedTemporaries(void (*remove)(const char* path)) {
  for (int i = 0; i < kSlots; ++i) {
    if (used[i]) remove(paths[i]);
  }
}
