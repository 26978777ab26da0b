#include "api/outputtarget.h"

#include <atomic>
#include <chrono>
#include <random>

namespace {

// Tells apart the names drawn in one process should the random source fail.
std::atomic<uint64_t> draws{0};

uint64_t RandomBits() {
  uint64_t bits = draws.fetch_add(1) * 0x9E3779B97F4A7C15ull;
  bits ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  try {
    std::random_device device;
    bits ^= (static_cast<uint64_t>(device()) << 32) ^ device();
  } catch (...) {
    // No random source: the clock and the counter still make the name
    // unlikely to be taken, and it is created exclusively anyway.
  }
  return bits;
}

}  // namespace

Str RandomTempName(const char* prefix) {
  static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  uint64_t bits = RandomBits();
  char name[13];
  for (char& c : name) {
    c = kDigits[bits % 36];
    bits /= 36;
  }
  name[12] = '\0';
  return Str(prefix) + name + ".tmp";
}
