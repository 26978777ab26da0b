/*
 * Holds the fixed texts the tool prints about itself; the version and the place to report bugs are
 * compile-time macros with fallbacks, joined into the literals at compile time.
 */
#include "tools/helptext.h"

#ifndef TALVEXCONV_VERSION
// Used when the build defines no version; VersionText also shows it in place of the library
// version when that is unknown.
#define TALVEXCONV_VERSION "unknown"
#endif
#ifndef TALVEXCONV_BUG_REPORT
// Fallback when the build names no other place to report bugs.
#define TALVEXCONV_BUG_REPORT "the issue tracker of the Talvex2Q7Conv project"
#endif

// Printed on standard error after each refusal; it matches the first line of kHelpText.
const char kUsageLine[] = "usage: talvexconv q7|vorn [OPTIONS] INPUT...\n";

// Printed on standard output by --help; its option list and exit statuses must be kept in step
// with the option table in arguments.cc and the status constants in main.cc, since nothing in the
// code ties them together.
const char kHelpText[] =
    "usage: talvexconv q7|vorn [OPTIONS] INPUT...\n"
    "\n"
    "Converts Talvex field data files (the XML a field data collector writes)\n"
    "into Q7 files (fixed-width instrument records) or Vorn files (label=text\n"
    "lines). The format word may be written in any case.\n"
    "\n"
    "Every INPUT is a file to convert; '-' reads standard input (it must then\n"
    "be the only input, and the output goes to standard output unless -o says\n"
    "otherwise). Without -o or -d each output lies beside its input, named like\n"
    "it with the extension .q7 or .vorn in place of its own.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE       the output of a single INPUT ('-' = standard output)\n"
    "  -d, --output-dir DIR    write each output into DIR (created if missing),\n"
    "                          named like its input\n"
    "  -n, --no-clobber        skip an input whose output already exists\n"
    "  -j, --jobs N            convert N files at once (default: one per core)\n"
    "      --files-from FILE   read more input paths from FILE, one a line\n"
    "                          ('-' = standard input)\n"
    "  -q, --quiet             no progress line, no notes on skipped files\n"
    "  -v, --verbose           print 'INPUT -> OUTPUT' for each file converted\n"
    "  -h, --help              show this help and exit\n"
    "      --version           show the versions and the license and exit\n"
    "\n"
    "Long options take their value as --opt=VALUE or --opt VALUE; '--' ends the\n"
    "options. Before anything is converted, a command line is refused if an\n"
    "output would be one of the inputs, if two inputs would have the same\n"
    "output, or if -o is given with several inputs.\n"
    "\n"
    "Each failure is printed on standard error as 'talvexconv: INPUT: message'\n"
    "and leaves no output file; the other files are still converted. On a\n"
    "terminal, a run of more than a second shows its progress on standard error.\n"
    "An interrupt (Ctrl-C) starts no further file and ends when the files under\n"
    "way are done; a second interrupt stops at once.\n"
    "\n"
    "Exit status: 0 when every file was converted (or skipped with -n), 1 when\n"
    "any failed, 2 for a command line that was refused, 128+N after signal N.\n"
    "\n"
    "Examples:\n"
    "  talvexconv q7 jobs/*.xml                    outputs beside the inputs\n"
    "  talvexconv vorn -d out jobs/*.xml           outputs into out/\n"
    "  find jobs -name '*.xml' | talvexconv q7 --files-from - -d out\n"
    "  talvexconv q7 - < job.xml > job.q7          a filter in a pipe\n";

// When the library's version could not be found, the tool's own version is shown instead, marked
// as the one it was built with.
std::string VersionText(const std::string& library_version) {
  // The macros sit between adjacent string literals, so each must expand to a string literal for
  // this to compile.
  std::string text = "talvexconv " TALVEXCONV_VERSION "\n";
  text += "library Talvex2Q7Conv " +
          (library_version.empty() ? std::string(TALVEXCONV_VERSION " (built with)")
                                   : library_version) +
          "\n";
  text +=
      "Copyright (c) 2026 The Talvex2Q7Conv authors\n"
      "License MIT: this is free software; you may use, change and pass it on\n"
      "under the terms of the LICENSE file that comes with it. There is NO WARRANTY.\n"
      "Report bugs to " TALVEXCONV_BUG_REPORT ".\n";
  return text;
}
