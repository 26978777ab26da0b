// Hostile inputs through both exported functions: extreme nesting, huge
// lines, stray bytes, oversized names and numbers, very large field books.
// Whatever the input, a run must end with a structurally sound output file
// or with result 1, a message and no output file, never with a crash or an
// overflow (the sanitizer builds run these same tests).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/jobtext.h"
#include "support/outputcheck.h"
#include "support/testfiles.h"

namespace {

// One output format under test: its conversion function, and whether CheckQ7Output or
// CheckVornOutput judges its output.
struct Format {
  const char* name;
  ConversionResult (*convert)(const std::string&, const std::string&);
  bool q7;
};
const Format kFormats[] = {{"Q7", ConvertQ7, true}, {"Vorn", ConvertVorn, false}};

std::string ExampleJob() {
  return ReadFile(SourcePath("examples/job.xml"));
}

// Reserving first keeps the million-piece builds below from reallocating as they grow.
std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Converts `job` to `format` and checks that the run ended soundly. Returns
// the run for further checks. `strict` as for CheckVornOutput: false for
// inputs that may write line ends into texts.
ConversionResult ConvertAndCheck(const Format& format, const std::string& job,
                                 const std::string& what, bool strict = true) {
  // Each run gets a fresh scratch directory, so the listings below see only what this run left.
  ScratchDir dir;
  std::string input = dir / "job.xml";
  std::string output = dir / "job.out";
  WriteFile(input, job);
  ConversionResult run = format.convert(input, output);
  std::string context = std::string(format.name) + ", " + what;
  // On result 0 the output must exist, pass its format's structural check and leave the console
  // silent, with nothing but input and output in the directory.
  if (run.result == 0) {
    std::string bytes = ReadFile(output);
    EXPECT_FALSE(bytes.empty()) << context;
    std::string defect = format.q7 ? CheckQ7Output(bytes) : CheckVornOutput(bytes, strict);
    EXPECT_EQ(defect, "") << context;
    EXPECT_EQ(run.console, "") << context;
    EXPECT_EQ(ReadDirectory(dir.path()), (std::vector<std::string>{"job.out", "job.xml"}))
        << context;
  } else {
    // Any failure must be exactly result 1, with a message on the console and no output file, not
    // even a partial one, left behind.
    EXPECT_EQ(run.result, 1) << context;
    EXPECT_FALSE(run.error.empty()) << context;
    // The console starts with a line break and "Pluvex: ", nine bytes in all, followed by the
    // error text; substr bounds the compare to that prefix.
    EXPECT_EQ(run.console.substr(0, 9 + run.error.size()), "\nPluvex: " + run.error) << context;
    EXPECT_EQ(ReadDirectory(dir.path()), std::vector<std::string>{"job.xml"}) << context;
  }
  // Using EXPECT_TRUE over == keeps a failure from printing both strings, which can be 100 MB each
  // here.
  EXPECT_TRUE(ReadFile(input) == job) << context << ": the input was changed";
  return run;
}

void ConvertBothAndCheck(const std::string& job, const std::string& what, bool strict = true) {
  for (const Format& format : kFormats) ConvertAndCheck(format, job, what, strict);
}

// A minimal job opening that declares gon angles and opens the field book; kTail closes both.
const char kHead[] =
    "<?xml version=\"1.0\"?>\n<JOBFile jobName=\"J\">\n"
    "<Environment><DisplaySettings><AngleUnits>Gons</AngleUnits></DisplaySettings>"
    "</Environment>\n<FieldBook>\n";
const char kTail[] = "</FieldBook>\n</JOBFile>\n";

TEST(HostileInputTest, MillionDeepNesting) {
  // A thousand tags to a line keeps the line count modest.
  std::string open = Repeat(Repeat("<a>", 1000) + "\n", 1000);
  // A thousand lines of a thousand tags each give a million levels of nesting.
  std::string close = Repeat(Repeat("</a>", 1000) + "\n", 1000);
  std::string inside_record = std::string(kHead) + "<PointRecord ID=\"1\"><Name>P</Name>\n" + open +
                              close + "</PointRecord>\n" + kTail;
  ConvertBothAndCheck(inside_record, "nested inside a record");
  // Without the head, the million levels form the root element itself, under no JOBFile.
  ConvertBothAndCheck("<?xml?>\n" + open + close, "nested root");

  // Never closed, and closed with the wrong name at the bottom: rejected.
  for (const std::string& job :
       {std::string(kHead) + open, std::string(kHead) + open + "</b>\n" + close + kTail}) {
    for (const Format& format : kFormats) {
      ConversionResult run = ConvertAndCheck(format, job, "broken nesting");
      EXPECT_EQ(run.result, 1);
      // rfind at position 0 tests that the error starts with this prefix.
      EXPECT_EQ(run.error.rfind("XML parsing error: bad XML; ", 0), 0u) << run.error;
    }
  }
}

TEST(HostileInputTest, HundredMegabyteLine) {
  // A whole job on one line, with a 100 MB point code in it.
  std::string job = ExampleJob();
  // Line breaks become blanks, so the whole example job becomes a single line.
  for (char& c : job) {
    if (c == '\n') c = ' ';
  }
  size_t code = job.find("<Code>CONTROL</Code>");
  ASSERT_NE(code, std::string::npos);
  // This skips the 6 bytes of "<Code>" and swaps the 7 bytes of CONTROL for 100u << 20 = 104857600
  // letters.
  job.replace(code + 6, 7, std::string(100u << 20, 'A'));
  ConvertBothAndCheck(job, "100 MB line");

  // The same code alone on a line of its own: pieces split only the code.
  std::string tidy = ExampleJob();
  code = tidy.find("<Code>CONTROL</Code>");
  // The 20 bytes of "<Code>CONTROL</Code>" give way to the same code with each tag on a line of
  // its own.
  tidy.replace(code, 20, "<Code>\n" + std::string(100u << 20, 'A') + "\n</Code>");
  for (const Format& format : kFormats) {
    EXPECT_EQ(ConvertAndCheck(format, tidy, "100 MB code").result, 0);
  }
}

TEST(HostileInputTest, NulAndHighBytes) {
  const std::string job = ExampleJob();
  const std::string high =
      "\x80\x81\x9F\xA0\xB0"
      "C\xE9\xFE\xFF";
  // An explicit length keeps the NUL and the two letters after it; a plain literal would end at
  // the NUL.
  const std::string nul("AB\0CD", 5);
  for (const std::string& name : TextElementNames(job)) {
    ConvertBothAndCheck(ReplaceElementText(job, name, high), "high bytes in " + name);
    for (const Format& format : kFormats) {
      // The loader keeps a piece up to its NUL: the element loses its end.
      ConversionResult run =
          ConvertAndCheck(format, ReplaceElementText(job, name, nul), "NUL in " + name);
      EXPECT_EQ(run.result, 1) << name;
    }
  }
  ConvertBothAndCheck(ReplaceAttribute(job, "jobName", high), "high bytes in jobName");
  ConvertBothAndCheck(ReplaceAttribute(job, "ID", high), "high bytes in IDs");
  ConvertBothAndCheck(ReplaceAttribute(job, "jobName", nul), "NUL in jobName");
  for (const std::string& name : {std::string("N\xE9me"), std::string("Na\0me", 5)}) {
    std::string renamed = job;
    // Only the opening tag "<Name>", 6 bytes, is renamed, so its end tag no longer matches it.
    renamed.replace(renamed.find("<Name>"), 6, "<" + name + ">");
    ConvertBothAndCheck(renamed, "odd byte in an element name");
    std::string attribute = job;
    // This replaces " jobName=" (9 bytes), keeping the blank before the odd name and the '=' after
    // it.
    attribute.replace(attribute.find(" jobName="), 9, " " + name + "=");
    ConvertBothAndCheck(attribute, "odd byte in an attribute name");
  }
  // A NUL and two high bytes follow the closing JOBFile tag.
  ConvertBothAndCheck(job + std::string("\0\xFF\x80", 3), "bytes after the document");
}

TEST(HostileInputTest, TenThousandByteNamesCodesAndIds) {
  const std::string job = ExampleJob();
  // 1667 copies of the 6-byte piece give 10002 bytes, which are cut to 10000.
  const std::string long_name = Repeat("N-1.x_", 1667).substr(0, 10000);
  // 625 copies of the 16 hex digits give exactly 10000 bytes.
  const std::string long_hex = Repeat("0123456789ABCDEF", 625);
  for (const std::string& name : TextElementNames(job)) {
    if (NumericElementNames(job).count(name) != 0) continue;
    // Element names ending in ID get the hex value, matching the %08X form the job generator
    // writes for references such as StationID.
    bool is_id = name.size() >= 2 && name.compare(name.size() - 2, 2, "ID") == 0;
    std::string value = is_id ? long_hex : long_name;
    for (const Format& format : kFormats) {
      ConversionResult run =
          ConvertAndCheck(format, ReplaceElementText(job, name, value), "10000 bytes in " + name);
      // Only these four free-text elements must still convert at this length; the others may be
      // rejected.
      if (name == "Name" || name == "Code" || name == "StationName" || name == "PointName") {
        EXPECT_EQ(run.result, 0) << name << ": " << run.error;
      }
    }
  }
  for (const Format& format : kFormats) {
    EXPECT_EQ(
        ConvertAndCheck(format, ReplaceAttribute(job, "jobName", long_name), "jobName").result, 0);
  }
  ConvertBothAndCheck(ReplaceAttribute(job, "ID", long_hex), "10000-byte IDs");
  std::string record = "<" + long_name + " " + long_name + "=\"" + long_name + "\">" + long_name +
                       "</" + long_name + ">\n";
  std::string unknown = job;
  // 11 is the length of "<FieldBook>", so the unknown record, with a 10000-byte tag name,
  // attribute name, value and text, goes first inside the field book.
  unknown.insert(unknown.find("<FieldBook>") + 11, record);
  ConvertBothAndCheck(unknown, "a record with a 10000-byte name");
}

TEST(HostileInputTest, ExtremeNumbersInEveryNumericField) {
  const std::string job = ExampleJob();
  const std::set<std::string> numeric = NumericElementNames(job);
  // This guards against NumericElementNames finding so few fields that the loops below would test
  // little.
  ASSERT_GT(numeric.size(), 20u);
  const std::string digits = Repeat("9", 500);
  // Overflowing, non-finite, hex-float, very long and underflowing values, values just beyond the
  // 32-bit ranges, and empty or lone-sign texts.
  const std::vector<std::string> values = {"1e308",
                                           "-1e308",
                                           "1e309",
                                           "-1e309",
                                           "nan",
                                           "-nan",
                                           "inf",
                                           "-inf",
                                           "0x1p3",
                                           digits,
                                           "-" + digits,
                                           "0." + Repeat("0", 500) + "1",
                                           digits + "." + digits,
                                           "1e-400",
                                           "4294967296",
                                           "-2147483649",
                                           "",
                                           "-",
                                           "."};
  for (const std::string& value : values) {
    // First every numeric field gets the value at once, then each field alone with the rest of the
    // job intact.
    std::string all = job;
    for (const std::string& name : numeric) all = ReplaceElementText(all, name, value);
    // substr(0, 20) keeps the context short for the 500-digit values.
    ConvertBothAndCheck(all, "every numeric field " + value.substr(0, 20));
    for (const std::string& name : numeric) {
      ConvertBothAndCheck(ReplaceElementText(job, name, value), name + " = " + value.substr(0, 20));
    }
  }
  // Hexadecimal IDs out of range or malformed.
  for (const std::string& id : {std::string("FFFFFFFFFFFFFFFFFFFF"), std::string("-1"),
                                std::string("0x1p3"), std::string("zz"), std::string("")}) {
    ConvertBothAndCheck(ReplaceAttribute(job, "ID", id), "ID " + id);
    // The reference elements get the same malformed IDs in their text.
    for (const char* name : {"StationID", "TargetID", "AtmosphereID", "ID"}) {
      ConvertBothAndCheck(ReplaceElementText(job, name, id), std::string(name) + " " + id);
    }
  }
}

TEST(HostileInputTest, HundredThousandRecords) {
  for (bool same_names : {false, true}) {
    // 1000 stations of 97 points each: a station record, a backsight point, a back bearing and 97
    // point records per station make 100000 records.
    std::string job = GenerateJob(1000, 97, same_names);
    for (const Format& format : kFormats) {
      ConversionResult run = ConvertAndCheck(format, job, same_names ? "one name" : "names");
      EXPECT_EQ(run.result, 0) << run.error;
    }
  }
}

// The inputs a fuzzer once failed on, kept in fuzz/regressions, and the
// fuzzers' seeds.
TEST(HostileInputTest, SavedFuzzInputs) {
  int count = 0;
  for (const char* folder : {"fuzz/regressions", "fuzz/seeds"}) {
    for (const std::string& name : ReadDirectory(SourcePath(folder))) {
      if (name == "README.md") continue;
      ConvertBothAndCheck(ReadFile(SourcePath(folder) + "/" + name), name);
      ++count;
    }
  }
  // This fails if both folders held nothing to run, so the test cannot pass by finding no inputs.
  EXPECT_GT(count, 0);
}

}  // namespace
