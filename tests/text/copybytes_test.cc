#include "text/copybytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every length copies exactly its bytes and touches none beside them.
TEST(CopyBytesTest, CopiesExactlyTheBytes) {
  std::string source;
  for (int i = 0; i < 48; ++i) source += static_cast<char>('A' + i);
  for (size_t length = 0; length <= 40; ++length) {
    std::string target(48, '#');
    CopyBytes(&target[4], source.data(), length);
    EXPECT_EQ(target,
              std::string(4, '#') + source.substr(0, length) + std::string(44 - length, '#'))
        << length;
  }
}

}  // namespace
