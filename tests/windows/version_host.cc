// TalvexGetVersion from host programs with a version resource. This source
// is built into one host program per resource (version_*.rc), each with
// TALVEX_VERSION_VARIANT naming it; the library reads the resource of the
// running executable, so each variant needs an executable of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "talvex2q7conv.h"
#include "version_values.h"

#define TALVEX_RELEASE 1
#define TALVEX_PRERELEASE 2
#define TALVEX_OTHER_LANGUAGE 3

namespace {

using GetVersionFunction = int(TALVEX_CALL*)(char*, char*);

// Every export name of the query (x86: plain and decorated; x64: plain),
// loaded as a host program loads them.
std::vector<GetVersionFunction> Entries() {
  HMODULE library = LoadLibraryA("Talvex2Q7Conv.dll");
  EXPECT_NE(library, nullptr);
  if (library == nullptr) return {};
#if defined(__i386__) || defined(_M_IX86)
  const char* const names[] = {"TalvexGetVersion", "_TalvexGetVersion@8"};
#else
  const char* const names[] = {"TalvexGetVersion"};
#endif
  std::vector<GetVersionFunction> entries;
  for (const char* name : names) {
    auto entry = reinterpret_cast<GetVersionFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, name)));
    EXPECT_NE(entry, nullptr) << name;
    if (entry != nullptr) entries.push_back(entry);
  }
  return entries;
}

// A caller buffer with guard bytes behind the documented size.
struct Buffer {
  explicit Buffer(size_t length) : size(length), bytes(length + 16, '#') {}
  char* data() { return &bytes[0]; }
  std::string text() const { return std::string(bytes.c_str()); }
  bool guard_intact() const { return bytes.find_first_not_of('#', size) == std::string::npos; }
  bool untouched() const { return bytes.find_first_not_of('#') == std::string::npos; }
  size_t size;
  std::string bytes;
};

#if TALVEX_VERSION_VARIANT == TALVEX_RELEASE

TEST(VersionResource, ReleaseProductVersionAndComments) {
  for (GetVersionFunction get : Entries()) {
    Buffer version(TALVEX_VERSION_TEXT_SIZE), comment(TALVEX_COMMENT_TEXT_SIZE);
    EXPECT_EQ(get(version.data(), comment.data()), 1);
    EXPECT_EQ(version.text(), "V 1.02 3 ");
    EXPECT_EQ(comment.text(), TALVEX_RELEASE_COMMENT);
    EXPECT_TRUE(version.guard_intact());
    EXPECT_TRUE(comment.guard_intact());

    // Either text alone, or none: still a success.
    Buffer only_version(TALVEX_VERSION_TEXT_SIZE), only_comment(TALVEX_COMMENT_TEXT_SIZE);
    EXPECT_EQ(get(only_version.data(), nullptr), 1);
    EXPECT_EQ(only_version.text(), "V 1.02 3 ");
    EXPECT_EQ(get(nullptr, only_comment.data()), 1);
    EXPECT_EQ(only_comment.text(), TALVEX_RELEASE_COMMENT);
    EXPECT_EQ(get(nullptr, nullptr), 1);
  }
}

#elif TALVEX_VERSION_VARIANT == TALVEX_PRERELEASE

TEST(VersionResource, PrereleaseFlagAndLongCommentCut) {
  const std::string long_comment = TALVEX_LONG_COMMENT;
  ASSERT_GT(long_comment.size(), static_cast<size_t>(TALVEX_COMMENT_TEXT_SIZE));
  for (GetVersionFunction get : Entries()) {
    Buffer version(TALVEX_VERSION_TEXT_SIZE), comment(TALVEX_COMMENT_TEXT_SIZE);
    EXPECT_EQ(get(version.data(), comment.data()), 1);
    EXPECT_EQ(version.text(), "V 1.02 3 (test release)");
    // Cut to the documented buffer, terminator included; nothing beyond.
    EXPECT_EQ(comment.text(), long_comment.substr(0, TALVEX_COMMENT_TEXT_SIZE - 1));
    EXPECT_TRUE(version.guard_intact());
    EXPECT_TRUE(comment.guard_intact());
    EXPECT_EQ(get(nullptr, nullptr), 1);
  }
}

#elif TALVEX_VERSION_VARIANT == TALVEX_OTHER_LANGUAGE

TEST(VersionResource, CommentsOnlyInAnotherLanguageBlock) {
  for (GetVersionFunction get : Entries()) {
    Buffer version(TALVEX_VERSION_TEXT_SIZE), comment(TALVEX_COMMENT_TEXT_SIZE);
    // The version is produced, the comment is not: the result reports it.
    EXPECT_EQ(get(version.data(), comment.data()), 0);
    EXPECT_EQ(version.text(), "V 12.34 5 ");
    EXPECT_TRUE(comment.untouched());
    EXPECT_TRUE(version.guard_intact());

    Buffer only_version(TALVEX_VERSION_TEXT_SIZE);
    EXPECT_EQ(get(only_version.data(), nullptr), 1);
    EXPECT_EQ(only_version.text(), "V 12.34 5 ");
    EXPECT_EQ(get(nullptr, nullptr), 1);
  }
}

#else
#error "TALVEX_VERSION_VARIANT names no version resource"
#endif

}  // namespace
