// The streamed conversion against the whole-tree conversion: for documents
// in every order the format allows, and with failures anywhere, both must
// give the same output bytes or the same message.
#include "api/streamconvert.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>

#include "support/streamcheck.h"
#include "support/testfiles.h"

namespace {

std::string Example() {
  return ReadFile(SourcePath("examples/job.xml"));
}

// The job with the first `from` replaced by `to`.
std::string Replace(std::string job, const std::string& from, const std::string& to) {
  size_t at = job.find(from);
  if (at == std::string::npos) return "missing: " + from;
  return job.replace(at, from.size(), to);
}

// The text from the line holding `start` through the line holding `end`.
std::string Section(const std::string& job, const std::string& start, const std::string& end) {
  size_t from = job.rfind('\n', job.find(start)) + 1;
  size_t to = job.find('\n', job.find(end)) + 1;
  return job.substr(from, to - from);
}

std::string Reductions() {
  return Section(Example(), "<Reductions>", "</Reductions>");
}
std::string FieldBook() {
  return Section(Example(), "<FieldBook>", "</FieldBook>");
}
std::string Environment() {
  return Section(Example(), "<Environment>", "</Environment>");
}

// The Reductions with other coordinates: a section that must not be used.
std::string OtherReductions() {
  std::string other = Reductions();
  for (size_t at = 0; (at = other.find("<North>", at)) != std::string::npos; ++at) {
    other.replace(at + 7, 1, "9");
  }
  return other;
}

// A record the converters reject, and documents broken after the field book.
const char kBadRecord[] = "<PointRecord ID=\"00000099\"><Code>X</Code></PointRecord>\n";

std::string WithoutDisplaySettings(const std::string& job) {
  return Replace(Replace(job, "<DisplaySettings>", "<Display>"), "</DisplaySettings>",
                 "</Display>");
}

struct Case {
  const char* name;
  std::string job;
};

std::vector<Case> Cases() {
  std::string job = Example();
  std::string fieldBook = FieldBook();
  std::string reductions = Reductions();
  std::string environment = Environment();
  std::string withBadRecord =
      Replace(job, "</FieldBook>", std::string(kBadRecord) + "</FieldBook>");
  std::string oneLine = Replace(job, reductions, [&] {
    std::string flat = reductions;
    for (char& c : flat) c = c == '\n' ? ' ' : c;
    return flat + "\n";
  }());
  return {
      {"ExampleAsIs", job},
      {"CrLfLines",
       [&] {
         std::string crlf;
         for (char c : job) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return crlf;
       }()},
      {"ReductionsBeforeFieldBook",
       Replace(Replace(job, reductions, ""), fieldBook, reductions + fieldBook)},
      {"EnvironmentAfterFieldBook",
       Replace(Replace(job, environment, ""), "</FieldBook>\n", "</FieldBook>\n" + environment)},
      {"NoEnvironment", Replace(job, environment, "")},
      {"NoDisplaySettings", WithoutDisplaySettings(job)},
      {"NoFieldBook", Replace(job, fieldBook, "")},
      {"NoReductions", Replace(job, reductions, "")},
      {"RootNotJobFile", Replace(Replace(job, "<JOBFile", "<Job"), "</JOBFile>", "</Job>")},
      {"SecondFieldBookIgnored",
       Replace(job, "</JOBFile>", Replace(fieldBook, "CP1", "ZZ9") + "</JOBFile>")},
      {"SecondReductionsIgnored", Replace(job, "</JOBFile>", OtherReductions() + "</JOBFile>")},
      {"NestedReductionsLater",
       Replace(job, "</JOBFile>", "<Notes>" + OtherReductions() + "</Notes></JOBFile>")},
      {"ReductionsInAnAttributeLater",
       Replace(job, "</JOBFile>", "<Note text=\"<Reductions><Point>\"/></JOBFile>")},
      {"BrokenReductionsLater",
       Replace(job, "</JOBFile>", "<Notes><?note <Reductions?><x/></Notes></JOBFile>")},
      {"ReductionsOnOneLongLine", oneLine},
      {"ReductionsEmpty", Replace(job, reductions, "<Reductions/>\n")},
      {"CommentsBetweenRecords",
       Replace(job, "<PointRecord ", "<!-- a note --> <?pi x?><PointRecord ")},
      {"ConversionFailure", withBadRecord},
      {"ConversionFailureThenSyntaxError", Replace(withBadRecord, "</Reductions>", "</Reduction>")},
      {"ConversionFailureThenAmpersandError",
       Replace(withBadRecord, "</Reductions>", "&nbsp;</Reductions>")},
      {"SyntaxErrorThenAmpersandError",
       Replace(Replace(job, "</FieldBook>", "</FieldBok>"), "</Reductions>", "&#xZ;</Reductions>")},
      {"ConversionFailureInPrelude", WithoutDisplaySettings(withBadRecord)},
      {"TruncatedInFieldBook", job.substr(0, job.find("</FieldBook>") - 200)},
      {"TruncatedInReductions", job.substr(0, job.find("</Reductions>") - 100)},
      {"NotXml", "JOBFile\n" + job},
      {"Empty", ""},
  };
}

class StreamConvertTest : public testing::TestWithParam<CheckFormat> {};

TEST_P(StreamConvertTest, GivesWhatTheWholeTreeGives) {
  ScratchDir dir;
  std::string input = dir / "job.xml";
  std::string output = dir / "job.out";
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    WriteFile(input, c.job);
    std::string whole = WholeTreeOutcome(GetParam(), input, output);
    std::string streamed = StreamedOutcome(GetParam(), input, output);
    EXPECT_EQ(streamed, whole);
    EXPECT_EQ(LibraryOutcome(GetParam(), input, output), whole);
  }
}

// The cases reach the outcomes they were written for.
TEST_P(StreamConvertTest, CasesReachTheirOutcomes) {
  ScratchDir dir;
  std::string input = dir / "job.xml";
  std::string output = dir / "job.out";
  auto outcome = [&](const std::string& name) {
    for (const Case& c : Cases()) {
      if (c.name == name) {
        WriteFile(input, c.job);
        return StreamedOutcome(GetParam(), input, output);
      }
    }
    return std::string("no case ") + name;
  };
  std::string plain = outcome("ExampleAsIs");
  ASSERT_EQ(plain.rfind("output:", 0), 0u) << plain;
  for (const char* same :
       {"ReductionsBeforeFieldBook", "EnvironmentAfterFieldBook", "SecondFieldBookIgnored",
        "SecondReductionsIgnored", "NestedReductionsLater", "ReductionsInAnAttributeLater",
        "BrokenReductionsLater", "CommentsBetweenRecords", "ReductionsOnOneLongLine"}) {
    EXPECT_EQ(outcome(same), plain) << same;
  }
  EXPECT_EQ(outcome("ConversionFailure"),
            "error:PointRecord includes no Name node! Invalid Talvex file.");
  EXPECT_EQ(outcome("ConversionFailureThenSyntaxError")
                .rfind("error:XML parsing error: bad XML; closing tag mismatch", 0),
            0u);
  EXPECT_EQ(outcome("ConversionFailureThenAmpersandError"),
            "error:XML parsing error: bad XML; unrecognised ampersand sequence: &nbsp;");
  EXPECT_EQ(outcome("SyntaxErrorThenAmpersandError"),
            "error:XML parsing error: bad XML; badly formed hex reference: &#xZ;");
  EXPECT_EQ(outcome("ConversionFailureInPrelude"),
            "error:XML file does not contain an DisplaySettings node! Not a valid Talvex file.");
  EXPECT_EQ(outcome("NoEnvironment"),
            "error:XML file does not contain an Environment node! Not a valid Talvex file.");
}

// A pipe is read once, from its start: the field book of a Q7 run then
// waits for the Reductions, and the output is the same as from a file.
TEST_P(StreamConvertTest, ReadsAPipeOnce) {
  ScratchDir dir;
  std::string file = dir / "job.xml";
  std::string fifo = dir / "job.fifo";
  std::string output = dir / "job.out";
  std::string job = Replace(Example(), "</JOBFile>", OtherReductions() + "</JOBFile>");
  WriteFile(file, job);
  std::string expected = WholeTreeOutcome(GetParam(), file, output);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { WriteFile(fifo, job); });
  std::string streamed = StreamedOutcome(GetParam(), fifo, output);
  writer.join();
  EXPECT_EQ(streamed, expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, StreamConvertTest,
                         testing::Values(CheckFormat::kQ7, CheckFormat::kVorn),
                         [](const testing::TestParamInfo<CheckFormat>& param) {
                           return param.param == CheckFormat::kQ7 ? "Q7" : "Vorn";
                         });

}  // namespace
