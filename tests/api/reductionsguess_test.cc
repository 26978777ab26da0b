// The guess at the Reductions made on two threads, in two halves, against
// the guess made on one: the same index for every layout, whether the
// halves meet or one of them gives up.
#include "api/reductionsguess.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "api/loader.h"
#include "support/jobtext.h"
#include "support/testfiles.h"

namespace {

std::string WithCrLf(const std::string& text) {
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

// The job with its Reductions section replaced by `section`.
std::string WithReductions(const std::string& job, const std::string& section) {
  size_t from = job.find("  <Reductions>");
  size_t to = job.find("</Reductions>\n") + 14;
  return job.substr(0, from) + section + job.substr(to);
}

// `count` Points of a usual layout; each line's first bytes after blanks
// are `lead` + "<Point>", and `inner` goes inside each Point.
std::string Points(int count, const std::string& lead, const std::string& inner = "") {
  std::string points;
  for (int i = 0; i < count; ++i) {
    std::string id = std::to_string(100 + i);
    points += "    " + lead + "<Point><ID>" + id + "</ID><Name>P" + id + "</Name><Grid><North>1" +
              id + ".5</North><East>2</East><Elevation>3</Elevation>" + "</Grid>" + inner +
              "</Point>\n";
  }
  return points;
}

TEST(ReductionsGuessThreadTest, TwoThreadsGuessWhatOneGuesses) {
  std::string job = GenerateJob(8, 40);
  struct Case {
    const char* name;
    std::string job;
    bool cut;     // a place to cut the section is found
    bool points;  // the guess has Points
  };
  const Case cases[] = {
      {"Generated", job, true, true},
      {"GeneratedCrLf", WithCrLf(job), true, true},
      {"ManyPoints", GenerateJob(40, 120), true, true},
      // Every "<Point>" line is inside a Point: the first half gives up.
      {"NestedPointLines",
       WithReductions(job, "  <Reductions>\n" + Points(60, "<X/>", "\n      <Point>\n</Point>\n") +
                               "  </Reductions>\n"),
       true, true},
      // The cut is right before the section's end tag.
      {"EndsAfterTheCut",
       WithReductions(
           job, "  <Reductions>\n" + Points(60, "<X/>") + Points(1, "") + "  </Reductions>\n"),
       true, true},
      // No line to cut at: one read, on the second thread.
      {"NoCut", WithReductions(job, "  <Reductions>\n" + Points(60, "<X/>") + "  </Reductions>\n"),
       false, true},
      // Layouts the quick read gives up on: the section is parsed.
      {"FirstHalfUnusual",
       WithReductions(job, "  <Reductions>\n<!-- x -->\n" + Points(60, "") + "  </Reductions>\n"),
       true, true},
      {"SecondHalfUnusual",
       WithReductions(
           job, "  <Reductions>\n" + Points(60, "") + "    <Point a=\"1\"/>\n  </Reductions>\n"),
       true, true},
      {"NoReductions", WithReductions(job, ""), false, false},
      // A section without its end: nothing to guess from.
      {"Unended", WithReductions(job, "") + "<Reductions>\n" + Points(60, ""), true, false},
  };
  ScratchDir dir;
  std::string path = dir / "job.xml";
  Str name(path.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, c.job);
    TalvexElementPlace place = FindLastTalvexElement(name, "Reductions", "/FieldBook", "<Point>",
                                                     ReductionsGuess::kFirstShare);
    EXPECT_EQ(place.split >= 0, c.cut);
    Q7ReductionIndex one;
    ReductionsGuess(name, &one).Make();
    Q7ReductionIndex two;
    ReductionsGuess guess(name, &two);
    std::thread first([&guess] { guess.ReadFirstHalf(); });
    try {
      guess.Complete();
    } catch (...) {
      ADD_FAILURE() << "threw";
    }
    first.join();
    EXPECT_TRUE(two.SameAs(one));
    Q7ReductionIndex none;
    EXPECT_NE(two.SameAs(none), c.points);
  }
}

}  // namespace
