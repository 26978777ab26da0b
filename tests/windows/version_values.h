// Values shared by the version resources of the test hosts and the tests
// that read them back through TalvexGetVersion.
#ifndef TALVEX_TESTS_WINDOWS_VERSION_VALUES_H_
#define TALVEX_TESTS_WINDOWS_VERSION_VALUES_H_

#define TALVEX_RELEASE_COMMENT "Field office build, for the Wine tests"
// 300 bytes: longer than the comment buffer of TALVEX_COMMENT_TEXT_SIZE.
#define TALVEX_LONG_COMMENT                                                                     \
  "Comment 000. Comment 001. Comment 002. Comment 003. Comment 004. Comment 005. Comment 006. " \
  "Comment 007. Comment 008. Comment 009. Comment 010. Comment 011. Comment 012. Comment 013. " \
  "Comment 014. Comment 015. Comment 016. Comment 017. Comment 018. Comment 019. Comment 020. " \
  "Comment 021. Comment 022. C"

#endif  // TALVEX_TESTS_WINDOWS_VERSION_VALUES_H_
