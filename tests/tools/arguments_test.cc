// Reading talvexconv's command line.
#include "tools/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ParseArguments expects argv with the program name first, so Parse prepends it. The returned text
// is the problem found, and it is empty when the command line is usable.
std::string Parse(std::vector<const char*> words, Arguments* arguments) {
  words.insert(words.begin(), "talvexconv");
  return ParseArguments(static_cast<int>(words.size()), words.data(), arguments);
}

TEST(ArgumentsTest, OptionsInEveryConventionalSpelling) {
  struct Case {
    std::vector<const char*> words;
    std::string output, output_dir;
    int jobs;
  };
  // jobs stays 0 when neither -j nor --jobs is given. A value may be joined to a short option,
  // follow = on a long one, or come as the next word.
  const Case cases[] = {
      {{"q7", "-o", "x.q7", "a"}, "x.q7", "", 0},
      {{"q7", "-ox.q7", "a"}, "x.q7", "", 0},
      {{"q7", "--output=x.q7", "a"}, "x.q7", "", 0},
      {{"q7", "a", "--output", "x.q7"}, "x.q7", "", 0},  // options after inputs
      {{"-d", "out", "q7", "a", "b"}, "", "out", 0},     // options before the format
      {{"q7", "--output-dir=out", "-j4", "a"}, "", "out", 4},
      {{"q7", "--jobs", "12", "-dout", "a"}, "", "out", 12},
      {{"q7", "-nqvj", "2", "a"}, "", "", 2},  // grouped flags, value after the group
  };
  for (const Case& c : cases) {
    Arguments arguments;
    EXPECT_EQ(Parse(c.words, &arguments), "") << c.words[1];
    EXPECT_EQ(arguments.output, c.output) << c.words[1];
    EXPECT_EQ(arguments.output_dir, c.output_dir) << c.words[1];
    EXPECT_EQ(arguments.jobs, c.jobs) << c.words[1];
  }
  Arguments grouped;
  // A group of flags sets each one: -nqv sets no_clobber, quiet and verbose.
  ASSERT_EQ(Parse({"q7", "-nqv", "a"}, &grouped), "");
  EXPECT_TRUE(grouped.no_clobber && grouped.quiet && grouped.verbose);
}

TEST(ArgumentsTest, EveryPositionalIsAnInputAndDashDashEndsOptions) {
  Arguments arguments;
  // A lone "-" is an input. After "--", even words that look like options are inputs, so neither
  // verbose nor help is set.
  ASSERT_EQ(Parse({"Vorn", "monday.xml", "tuesday.xml", "-", "--", "-v", "--help"}, &arguments),
            "");
  EXPECT_EQ(arguments.format, Format::kVorn);
  EXPECT_EQ(arguments.inputs,
            (std::vector<std::string>{"monday.xml", "tuesday.xml", "-", "-v", "--help"}));
  EXPECT_FALSE(arguments.verbose);
  EXPECT_FALSE(arguments.help);

  // The same Arguments is parsed again. Format names match in either case ("Vorn", "Q7" here, "q7"
  // and "vorn" elsewhere), and --files-from collects each value in order in both spellings.
  ASSERT_EQ(Parse({"Q7", "--files-from", "-", "--files-from=list"}, &arguments), "");
  EXPECT_EQ(arguments.format, Format::kQ7);
  EXPECT_EQ(arguments.files_from, (std::vector<std::string>{"-", "list"}));
}

TEST(ArgumentsTest, HelpAndVersionWinAnywhereBeforeDashDash) {
  // --help and -h set help and return no problem, even when no format, an unknown format or an
  // unknown option comes first.
  for (std::vector<const char*> words : std::vector<std::vector<const char*>>{
           {"--help"}, {"q7", "--help"}, {"vorn", "-h"}, {"xyz", "--bogus", "--help"}}) {
    Arguments arguments;
    EXPECT_EQ(Parse(words, &arguments), "");
    EXPECT_TRUE(arguments.help);
  }
  Arguments arguments;
  EXPECT_EQ(Parse({"--version"}, &arguments), "");
  EXPECT_TRUE(arguments.version);
}

TEST(ArgumentsTest, UnusableCommandLinesSayWhy) {
  struct Case {
    std::vector<const char*> words;
    const char* problem;
  };
  // Messages quote the option as it was written, so -j and --jobs give different texts. For an
  // unknown long option only the part before = is quoted, and jobs must be a number from 1 to
  // 1024.
  const Case cases[] = {
      {{}, "no format given (q7 or vorn)"},
      {{"xml", "a"}, "unknown format 'xml' (the formats are q7 and vorn)"},
      {{"q7"}, "no input file given"},
      {{"q7", "-x", "a"}, "unknown option '-x'"},
      {{"q7", "--out=x", "a"}, "unknown option '--out'"},
      {{"q7", "--quiet=yes", "a"}, "option '--quiet' takes no value"},
      {{"q7", "a", "-o"}, "option '-o' needs a value"},
      {{"q7", "a", "--output-dir"}, "option '--output-dir' needs a value"},
      {{"q7", "-o", "", "a"}, "the value of -o is empty"},
      {{"q7", "--output-dir=", "a"}, "the value of --output-dir is empty"},
      {{"q7", "--files-from", "", "a"}, "the value of --files-from is empty"},
      {{"q7", "-j", "", "a"}, "the value of -j is empty"},
      {{"q7", "-j0", "a"}, "invalid number of jobs '0' (-j takes a number from 1 to 1024)"},
      {{"q7", "--jobs=x", "a"},
       "invalid number of jobs 'x' (--jobs takes a number from 1 to 1024)"},
      {{"q7", "-j", "1025", "a"},
       "invalid number of jobs '1025' (-j takes a number from 1 to 1024)"},
      {{"q7", "-o", "x", "-d", "y", "a"}, "-o and -d cannot be used together"},
      {{"q7", ""}, "an input file name is empty"},
  };
  // A fresh Arguments is used for each case, and the whole message text is compared.
  for (const Case& c : cases) {
    Arguments arguments;
    EXPECT_EQ(Parse(c.words, &arguments), c.problem) << c.problem;
  }
}

}  // namespace
