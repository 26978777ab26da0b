// The streamed conversion against the whole-tree conversion: for documents
// in every order the format allows, and with failures anywhere, both must
// give the same output bytes or the same message.
#include "api/streamconvert.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "support/jobtext.h"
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

// A generated field book of some hundred records, and the same broken in
// the ways that must come out as on one thread: a record the converter
// rejects (alone, and before a syntax error or an ampersand error in the
// Reductions), a syntax error inside the field book, one in the Reductions
// and an ampersand error after them (while the output may already be
// written), a wrong guess at the Reductions (alone and before a syntax
// error) and a file cut off in the field book.
std::vector<Case> GeneratedCases() {
  std::string job = GenerateJob(8, 40);
  size_t middle = job.find("<PointRecord ", job.size() / 3);
  std::string withBadRecord = std::string(job).insert(middle, kBadRecord);
  std::string reductions = Section(job, "<Reductions>", "</Reductions>");
  std::string other = reductions;
  for (size_t at = 0; (at = other.find("<North>", at)) != std::string::npos; ++at) {
    other.replace(at + 7, 1, "9");
  }
  std::string wrongGuess = Replace(job, "</JOBFile>", other + "</JOBFile>");
  return {
      {"Generated", job},
      {"GeneratedConversionFailure", withBadRecord},
      {"GeneratedConversionFailureThenSyntaxError",
       Replace(withBadRecord, "</Reductions>", "</Reduction>")},
      {"GeneratedConversionFailureThenAmpersandError",
       Replace(withBadRecord, "</Reductions>", "&bad;</Reductions>")},
      {"GeneratedSyntaxErrorInFieldBook",
       std::string(job).insert(job.find("<PointRecord ", job.size() / 2), "</Oops>")},
      {"GeneratedSyntaxErrorInReductions", Replace(job, "</Reductions>", "</Reduction>")},
      {"GeneratedAmpersandErrorAtTheEnd",
       Replace(job, "</JOBFile>", "<Note>&bad;</Note>\n</JOBFile>")},
      {"GeneratedWrongGuess", wrongGuess},
      {"GeneratedWrongGuessThenSyntaxError", Replace(wrongGuess, "</JOBFile>", "</JOB>")},
      {"GeneratedTruncated", job.substr(0, job.find("</FieldBook>") * 2 / 3)},
  };
}

// The records converted on a second thread, in batches of one record, of a
// few and of the usual size: every outcome is the one-thread outcome, byte
// for byte and message for message.
class StreamConvertThreadTest : public testing::TestWithParam<CheckFormat> {};

TEST_P(StreamConvertThreadTest, TwoThreadsGiveWhatOneGives) {
  ScratchDir dir;
  std::string input = dir / "job.xml";
  std::string output = dir / "job.out";
  std::vector<Case> cases = Cases();
  for (Case& c : GeneratedCases()) cases.push_back(c);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(input, c.job);
    std::string one = OneThreadOutcome(GetParam(), input, output);
    for (size_t batchBytes : {size_t{0}, size_t{2048}, RecordPipeline::kBatchBytes}) {
      SCOPED_TRACE(batchBytes);
      EXPECT_EQ(TwoThreadsOutcome(GetParam(), input, output, batchBytes), one);
    }
  }
}

// The generated cases reach the outcomes they were written for.
TEST_P(StreamConvertThreadTest, GeneratedCasesReachTheirOutcomes) {
  ScratchDir dir;
  std::string input = dir / "job.xml";
  std::string output = dir / "job.out";
  std::string plain;
  for (const Case& c : GeneratedCases()) {
    WriteFile(input, c.job);
    std::string outcome = TwoThreadsOutcome(GetParam(), input, output, 0);
    std::string name = c.name;
    if (name == "Generated") {
      plain = outcome;
      EXPECT_EQ(outcome.rfind("output:", 0), 0u) << outcome;
    } else if (name == "GeneratedWrongGuess") {
      EXPECT_EQ(outcome, plain);
    } else if (name == "GeneratedConversionFailure") {
      EXPECT_EQ(outcome, "error:PointRecord includes no Name node! Invalid Talvex file.");
    } else if (name == "GeneratedConversionFailureThenAmpersandError") {
      EXPECT_EQ(outcome,
                "error:XML parsing error: bad XML; unrecognised ampersand sequence: &bad;");
    } else {
      EXPECT_EQ(outcome.rfind("error:XML parsing error: ", 0), 0u) << name << ": " << outcome;
    }
  }
}

// A Q7 output written by the second thread while the rest of the file is
// parsed: every outcome is the one-thread outcome with the output written
// at the end, and a run that fails leaves no file behind, not even a
// hidden one.
TEST(EarlyOutputThreadTest, GivesWhatTheLateWriteGives) {
  ScratchDir dir;
  ScratchDir outputs;
  std::string input = dir / "job.xml";
  std::string output = outputs / "job.q7";
  std::vector<Case> cases = Cases();
  for (Case& c : GeneratedCases()) cases.push_back(c);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(input, c.job);
    std::string one = OneThreadOutcome(CheckFormat::kQ7, input, output);
    bool ok = one.rfind("output:", 0) == 0;
    for (size_t batchBytes : {size_t{0}, RecordPipeline::kBatchBytes}) {
      SCOPED_TRACE(batchBytes);
      bool early = false;
      EXPECT_EQ(EarlyOutputOutcome(input, output, batchBytes, &early), one);
      EXPECT_EQ(ReadDirectory(outputs.path()),
                ok ? std::vector<std::string>{"job.q7"} : std::vector<std::string>{});
      // The usual layouts, the second pass of a wrong guess included, are
      // written early.
      std::string name = c.name;
      if (name == "ExampleAsIs" || name == "Generated" || name == "GeneratedWrongGuess") {
        EXPECT_TRUE(early);
      }
    }
  }
}

// Outputs that are not written early: a folder that does not exist gets
// the late write's message (after any syntax error), and a device or pipe
// is written once, at the end.
TEST(EarlyOutputThreadTest, OutputsWrittenOnlyAtTheEnd) {
  ScratchDir dir;
  std::string input = dir / "job.xml";
  std::string job = GenerateJob(8, 40);
  WriteFile(input, job);
  std::string expected = OneThreadOutcome(CheckFormat::kQ7, input, dir / "expected.q7");
  ASSERT_EQ(expected.rfind("output:", 0), 0u);
  expected.erase(0, 7);
  bool early = true;

  std::string nowhere = dir / "missing/job.q7";
  EXPECT_EQ(EarlyOutputOutcome(input, nowhere, 0, &early),
            "error:cannot write the file " + nowhere);
  EXPECT_FALSE(early);
  WriteFile(dir / "broken.xml", Replace(job, "</Reductions>", "</Reduction>"));
  EXPECT_EQ(EarlyOutputOutcome(dir / "broken.xml", nowhere, 0, &early)
                .rfind("error:XML parsing error: bad XML; closing tag mismatch", 0),
            0u);

  StreamOptions options;
  options.streamFromBytes = 0;
  options.pipelineFromBytes = 0;
  options.pipelineNeedsProcessors = false;
  {
    CQ7LineList list;
    EXPECT_FALSE(ConvertTalvexFile(Str(input.c_str()), list, Str("/dev/null"), options));
  }

  // A reader and a writer of the test's own hold the pipe open, so that no
  // open of it waits; bytes written early would arrive twice.
  std::string fifo = dir / "out.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  int writer = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(fcntl(reader, F_SETFL, 0), 0);
  std::string received;
  std::thread drain([&] {
    char buffer[4096];
    ssize_t got;
    while ((got = read(reader, buffer, sizeof buffer)) > 0) received.append(buffer, got);
  });
  {
    CQ7LineList list;
    Str path(fifo.c_str());
    EXPECT_FALSE(ConvertTalvexFile(Str(input.c_str()), list, path, options));
    list.WriteFile(path);
  }
  close(writer);
  drain.join();
  close(reader);
  EXPECT_TRUE(received == expected) << received.size() << " bytes, not " << expected.size();
}

INSTANTIATE_TEST_SUITE_P(Formats, StreamConvertThreadTest,
                         testing::Values(CheckFormat::kQ7, CheckFormat::kVorn),
                         [](const testing::TestParamInfo<CheckFormat>& param) {
                           return param.param == CheckFormat::kQ7 ? "Q7" : "Vorn";
                         });

// A job above the size from which the library converts on two threads
// (where the machine has two processors): as the library chooses, it gives
// what one thread gives.
TEST_P(StreamConvertTest, LargeJobAsTheLibraryChooses) {
  ScratchDir dir;
  std::string input = dir / "job.xml";
  std::string output = dir / "job.out";
  std::string job = GenerateJob(100, 150);
  ASSERT_GT(static_cast<int64_t>(job.size()), kPipelineFromBytes);
  WriteFile(input, job);
  std::string one = OneThreadOutcome(GetParam(), input, output);
  ASSERT_EQ(one.rfind("output:", 0), 0u) << one.substr(0, 200);
  EXPECT_TRUE(LibraryOutcome(GetParam(), input, output) == one);
}

INSTANTIATE_TEST_SUITE_P(Formats, StreamConvertTest,
                         testing::Values(CheckFormat::kQ7, CheckFormat::kVorn),
                         [](const testing::TestParamInfo<CheckFormat>& param) {
                           return param.param == CheckFormat::kQ7 ? "Q7" : "Vorn";
                         });

}  // namespace
