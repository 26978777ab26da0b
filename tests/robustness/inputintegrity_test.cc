// Input integrity end to end: a job converts to the same bytes however its
// lines are laid out (one line of hundreds of kilobytes, cut into pieces by
// the loader, included), and no text of a job can forge or split an output
// line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/jobtext.h"
#include "support/outputcheck.h"
#include "support/testfiles.h"
#include "text/piecereader.h"

namespace {

struct Output {
  int result;
  std::string bytes;  // the output file, or the console line of the error
};

Output Convert(bool q7, const std::string& job) {
  ScratchDir dir;
  WriteFile(dir / "job.xml", job);
  ConversionResult run = (q7 ? ConvertQ7 : ConvertVorn)(dir / "job.xml", dir / "job.out");
  return {run.result, run.result == 0 ? ReadFile(dir / "job.out") : run.console};
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A generated job of about a quarter megabyte, with ampersand sequences in
// its codes, so that cuts can fall into them.
std::string GeneratedJob() {
  ScratchDir dir;
  std::string command =
      std::string(TALVEX_GEN_TALVEX) + " 0.25 " + (dir / "job.xml") + " >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return Replaced(ReadFile(dir / "job.xml"), "<Code>CONTROL</Code>",
                  "<Code>CONTROL &amp; &#x41;&#66;</Code>");
}

// The job with its job name padded by `pad` bytes.
std::string Padded(const std::string& job, size_t pad) {
  const std::string name = "jobName=\"BENCH-0MB";
  size_t insert = job.find(name) + name.size();
  return job.substr(0, insert) + std::string(pad, 'P') + job.substr(insert);
}

// A job with its line breaks removed, or each turned into one blank, is a
// line that the loader cuts many times; wherever the cuts fall (placed into
// a name, a number, an attribute value, an ampersand sequence and a blank
// run), it converts to the bytes of the job with its line breaks.
TEST(InputIntegrityTest, LongLinesConvertLikeShortOnes) {
  const std::string job = GeneratedJob();
  ASSERT_GT(job.size(), 10u * kMaxPieceLength);
  struct Place {
    const char* what;
    std::string marker;  // the cut falls `offset` bytes into a match
    int offset;
  } places[] = {
      {"element name", "<PointRecord", 5},  {"number", "<East>", 9},
      {"attribute value", "ID=\"", 6},      {"named entity", "&amp;", 2},
      {"character reference", "&#x41;", 3}, {"end tag", "</Name>", 4},
      {"blank run", "<Name>", -2},  // in the indentation before it
  };
  for (const char* line_break : {"", " "}) {
    const std::string one_line = Replaced(job, "\r\n", line_break);
    for (const Place& place : places) {
      // A match where the padding that brings a cut right before it keeps
      // the job name shorter than a piece in the job with its line breaks.
      size_t pad = kMaxPieceLength;
      size_t at = 1000;
      while (pad > 16000) {
        at = one_line.find(place.marker, at + 1);
        ASSERT_NE(at, std::string::npos) << place.what;
        pad = (kMaxPieceLength - (at + place.offset) % kMaxPieceLength) % kMaxPieceLength;
      }
      std::string context = std::string(place.what) + (*line_break ? ", breaks as blanks" : "");
      for (bool q7 : {true, false}) {
        Output expected = Convert(q7, Padded(job, pad));
        ASSERT_EQ(expected.result, 0) << expected.bytes;
        Output got = Convert(q7, Padded(one_line, pad));
        EXPECT_EQ(got.result, 0) << context << ": " << got.bytes;
        EXPECT_TRUE(got.bytes == expected.bytes) << context << (q7 ? ", Q7" : ", Vorn");
      }
    }
  }
}

// Messages after a long line keep their text, and their line numbers still
// count its pieces.
TEST(InputIntegrityTest, MessagesAfterALongLine) {
  const std::string head = "<?xml version=\"1.0\"?>\n<JOBFile jobName=\"" +
                           std::string(3 * kMaxPieceLength, 'J') + "\">\n";  // lines 2 to 5
  struct Case {
    std::string rest;
    std::string message;
  } cases[] = {
      {"<a></b>\n</JOBFile>\n", "closing tag mismatch: a vs b on line 6"},
      {"\n<a>&x\n;</a>\n</JOBFile>\n", "ampersand sequence needs semicolon: &x\n"},
      // The ';' is looked for to the end of the line, past the cut; the
      // message quotes the piece in which the '&' stands.
      {"<a>&x" + std::string(kMaxPieceLength, ' ') + "\n;</a>\n</JOBFile>\n",
       "ampersand sequence needs semicolon: &x" + std::string(kMaxPieceLength - 5, ' ')},
      {"<a>&x" + std::string(kMaxPieceLength, ' ') + ";</a>\n</JOBFile>\n",
       "unrecognised ampersand sequence: &x" + std::string(kMaxPieceLength, ' ') + ";"},
  };
  for (const Case& c : cases) {
    for (bool q7 : {true, false}) {
      Output run = Convert(q7, head + c.rest);
      EXPECT_EQ(run.result, 1);
      EXPECT_TRUE(run.bytes == "\nPluvex: XML parsing error: bad XML; " + c.message + "\n\n")
          << run.bytes.substr(0, 80);
    }
  }
}

// Character references put CR and LF bytes into texts; the line writers
// write each as a blank, so a text can neither split a Q7 record nor add a
// Vorn line of its own.
TEST(InputIntegrityTest, LineEndsFromReferencesCannotForgeLines) {
  const std::string forged = "X&#13;&#10;9=99999.999&#xD;&#xa;For Q7|Adr    99|PI1 FORGED";
  std::string job = ReadFile(SourcePath("examples/job.xml"));
  for (const char* name : {"Name", "Code", "StationName"}) {
    job = ReplaceElementText(job, name, forged);
  }
  job = ReplaceAttribute(job, "jobName", forged);

  Output q7 = Convert(true, job);
  ASSERT_EQ(q7.result, 0) << q7.bytes;
  EXPECT_EQ(CheckQ7Output(q7.bytes), "");
  for (size_t start = 0; start < q7.bytes.size(); start += 121) {
    EXPECT_EQ(q7.bytes.find("\r\n", start), start + 119) << q7.bytes.substr(start, 121);
  }
  EXPECT_NE(q7.bytes.find("|TI  Projekt    X  9=99999.999  |"), std::string::npos);
  EXPECT_NE(q7.bytes.find("|PI1 X  9=99999.99 X  9=99999.99|"), std::string::npos);

  Output vorn = Convert(false, job);
  ASSERT_EQ(vorn.result, 0) << vorn.bytes;
  EXPECT_EQ(CheckVornOutput(vorn.bytes, true), "");
  EXPECT_EQ(vorn.bytes.find("50=X  9=99999.999  For Q7|Adr 99|PI1 FORGED\r\n"), 0u);
  EXPECT_EQ(vorn.bytes.find("\n9=99999.999"), std::string::npos);
  EXPECT_EQ(vorn.bytes.find("\nFor Q7"), std::string::npos);
}

}  // namespace
