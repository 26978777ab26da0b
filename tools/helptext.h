// The texts talvexconv prints about itself: the usage line, --help and
// --version. The manual page talvexconv.1 tells the same at more length.
#ifndef TALVEX_TOOLS_HELPTEXT_H_
#define TALVEX_TOOLS_HELPTEXT_H_

#include <string>

extern const char kUsageLine[];
extern const char kHelpText[];

// The tool's version, the version of the library it runs with (as found
// where it was loaded from; `library_version` "" when unknown), the license
// and where to report bugs.
std::string VersionText(const std::string& library_version);

#endif  // TALVEX_TOOLS_HELPTEXT_H_
