// The version query reads "<executable>.version" beside the running program;
// this program is the host, so each test writes or removes that file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "talvex2q7conv.h"

namespace {

// SetUp finds this test binary through /proc/self/exe and removes any leftover ".version" file
// beside it, so every test starts with no version data. TearDown removes it again so no file
// reaches the next test.
class VersionTest : public testing::Test {
 protected:
  void SetUp() override {
    char exe[4096];
    // readlink does not terminate its result, so one byte is kept back for the terminator written
    // next; a result of zero or less stops the test.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    path_ = std::string(exe) + ".version";
    remove(path_.c_str());
  }
  void TearDown() override { remove(path_.c_str()); }

  // Opened in binary mode, so "\r\n" endings in a case reach the reader unchanged.
  void WriteVersion(const std::string& content) {
    FILE* file = fopen(path_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs(content.c_str(), file);
    fclose(file);
  }

  std::string path_;
};

TEST_F(VersionTest, HostWithoutVersionData) {
  // Prefilled buffers show that with no version file the query returns 0 and writes into neither
  // buffer. Null buffers are accepted too.
  char version[TALVEX_VERSION_TEXT_SIZE] = "untouched";
  char comment[TALVEX_COMMENT_TEXT_SIZE] = "untouched";
  EXPECT_EQ(TalvexGetVersion(version, comment), 0);
  EXPECT_STREQ(version, "untouched");
  EXPECT_STREQ(comment, "untouched");
  EXPECT_EQ(TalvexGetVersion(nullptr, nullptr), 0);
}

TEST_F(VersionTest, ReleaseAndPrerelease) {
  struct Case {
    const char* file;
    const char* version;
  } cases[] = {
      {"ProductVersion=1.2.3.4\nComments=Built for the field office\n", "V 1.02 3 "},
      {"ProductVersion=1.2.3.4\r\nPrerelease=1\r\nComments=Built for the field office\r\n",
       "V 1.02 3 (test release)"},
      {"ProductVersion=12.34.5\nComments=Built for the field office\n", "V 12.34 5 "},
  };
  for (const Case& c : cases) {
    WriteVersion(c.file);
    char version[TALVEX_VERSION_TEXT_SIZE];
    char comment[TALVEX_COMMENT_TEXT_SIZE];
    EXPECT_EQ(TalvexGetVersion(version, comment), 1) << c.file;
    EXPECT_STREQ(version, c.version);
    EXPECT_STREQ(comment, "Built for the field office");
    // With both buffers null the call still returns 1, so the return value reports whether a
    // version was found.
    EXPECT_EQ(TalvexGetVersion(nullptr, nullptr), 1);
  }
}

// Each buffer is its declared size plus 8 guard bytes, all '#'. The 1000-character comment must be
// cut to size-1 characters plus the terminator, and no guard byte may change.
TEST_F(VersionTest, BuffersAreGuarded) {
  WriteVersion("ProductVersion=65535.65535.65535.65535\nPrerelease=1\nComments=" +
               std::string(1000, 'c') + "\n");
  char version[TALVEX_VERSION_TEXT_SIZE + 8];
  char comment[TALVEX_COMMENT_TEXT_SIZE + 8];
  memset(version, '#', sizeof version);
  memset(comment, '#', sizeof comment);
  EXPECT_EQ(TalvexGetVersion(version, comment), 1);
  EXPECT_STREQ(version, "V 65535.65535 65535 (test release)");
  EXPECT_EQ(strlen(comment), TALVEX_COMMENT_TEXT_SIZE - 1u);
  for (size_t i = TALVEX_VERSION_TEXT_SIZE; i < sizeof version; ++i) EXPECT_EQ(version[i], '#');
  for (size_t i = TALVEX_COMMENT_TEXT_SIZE; i < sizeof comment; ++i) EXPECT_EQ(comment[i], '#');
}

// Without ProductVersion the query returns 0 and leaves the version alone, yet still copies the
// comment. Asking for the comment alone returns 1.
TEST_F(VersionTest, MissingPartsGiveZero) {
  WriteVersion("Comments=only a comment\n");
  char version[TALVEX_VERSION_TEXT_SIZE] = "untouched";
  char comment[TALVEX_COMMENT_TEXT_SIZE];
  EXPECT_EQ(TalvexGetVersion(version, comment), 0);
  EXPECT_STREQ(version, "untouched");
  EXPECT_STREQ(comment, "only a comment");
  EXPECT_EQ(TalvexGetVersion(nullptr, comment), 1);
}

}  // namespace
