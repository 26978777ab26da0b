/*
 * A host program built against an installed Talvex2Q7Conv package, as a
 * user's would be: through the CMake package, through pkg-config, or (on
 * Windows) against the zip's header and import library.
 *
 *   consumer q7|vorn INPUT OUTPUT
 */
#include <stdio.h>
#include <string.h>
#include <talvex2q7conv.h>

int main(int argc, char** argv) {
  char error[512];
  char version[TALVEX_VERSION_TEXT_SIZE];
  char comment[TALVEX_COMMENT_TEXT_SIZE];
  int result;

  if (argc != 4 || (strcmp(argv[1], "q7") != 0 && strcmp(argv[1], "vorn") != 0)) {
    fprintf(stderr, "usage: consumer q7|vorn INPUT OUTPUT\n");
    return 2;
  }
  if (strcmp(argv[1], "q7") == 0) {
    result = Talvex2Q7ConvertFile(argv[2], argv[3], 0, error, (int)sizeof error);
  } else {
    result = Talvex2VornConvertFile(argv[2], argv[3], 0, error, (int)sizeof error);
  }
  if (result != 0) {
    fprintf(stderr, "consumer: %s\n", error);
    return 1;
  }
  printf("consumer: %s -> %s; version query %d\n", argv[2], argv[3],
         TalvexGetVersion(version, comment));
  return 0;
}
