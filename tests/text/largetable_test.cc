#include "text/largetable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The flags the system keeps for the mapping that holds `address` (as
// /proc/self/smaps lists them: "hg" is advised for large pages); empty
// where that cannot be read.
std::string MappingFlags(const void* address) {
  uintptr_t at = reinterpret_cast<uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    unsigned long long start = 0, end = 0;
    if (sscanf(line.c_str(), "%llx-%llx ", &start, &end) == 2 && line.find(' ') > line.find('-')) {
      inside = at >= start && at < end;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line + " ";
    }
  }
  return "";
}

}  // namespace

// A big table holds what is written into it, and the whole large pages
// inside it are advised as such.
TEST(LargeTableAllocatorTest, BigTableIsAdvisedForLargePages) {
  std::vector<uint64_t, LargeTableAllocator<uint64_t>> table(size_t{3} << 20);
  for (size_t i = 0; i < table.size(); ++i) table[i] = i * 7;
  for (size_t i = 0; i < table.size(); i += 4099) ASSERT_EQ(table[i], i * 7);
  if (kLargePageSize == 0 || !std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) {
    GTEST_SKIP() << "no large pages for ordinary memory on this system";
  }
  std::string flags = MappingFlags(&table[table.size() / 2]);
  if (flags.empty()) GTEST_SKIP() << "no /proc/self/smaps";
  EXPECT_NE(flags.find(" hg "), std::string::npos) << flags;
}

// A count whose byte count would overflow fails as operator new fails,
// before any allocation is tried.
TEST(LargeTableAllocatorTest, OverflowingSizeThrowsBadAlloc) {
  LargeTableAllocator<uint64_t> allocator;
  EXPECT_THROW(allocator.allocate(std::numeric_limits<size_t>::max() / 4), std::bad_alloc);
  EXPECT_THROW(allocator.allocate(std::numeric_limits<size_t>::max() / 8 + 1), std::bad_alloc);
}
