// The station block: written when the backsights are counted down or the
// field book ends, with a copy of the station point's coordinate line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "q7/q7converter.h"
#include "q7/q7testing.h"

namespace {

using Lines = std::vector<std::string>;

// Returns the job's lines from the second one on, so the project line is left out; each call also
// checks that the run reported no error.
Lines Body(const std::string& records, const std::string& reductions = "") {
  Q7Result run = RunQ7(Q7Job(records, reductions));
  EXPECT_EQ(run.error, "");
  return LinesFrom(run, 1);
}

// Builds a keyed-in point whose grid has the given east value and fixed north 2 and elevation 3;
// `method` defaults to KeyedInCoordinates, and a case can pass Resection instead.
std::string KeyedIn(const std::string& id, const std::string& name, const char* east,
                    const std::string& method = "KeyedInCoordinates") {
  return Q7Point()
      .Id(id)
      .Name(name)
      .Method(method)
      .SurveyMethod("KeyedIn")
      .Grid(Q7Grid(east, "2", "3"))
      .Xml();
}

// The expected coordinate line of a KeyedIn point: Y carries the east value, X and Z are fixed to
// match its grid, and `endMark` tells the point's own line ('I') from the copy in the station
// block (' ').
std::string GridLine(const std::string& name, const char* east, char endMark) {
  return Q7Line("PI1", Q7Label(name, "C"), Q7Block("Y", east, "m"), Q7Block("X", "2.0000", "m"),
                Q7Block("Z", "3.0000", "m"), endMark);
}

// The expected station line with scale 0.999600 and instrument height 1.5620; `label` comes
// already padded, since the name sits right-aligned in 13 bytes.
std::string StationLine(const std::string& label, const char* om = "0.00000") {
  return Q7Line("PI1", label, Q7Block("m", "0.999600", ""), Q7Block("Om", om, "gon"),
                Q7Block("ih", "1.5620", "m"), ' ');
}

std::string Backsight(const std::string& id, const std::string& name) {
  return Q7Point()
      .Id(id)
      .Name(name)
      .Classification("BackSight")
      .Circle(Q7Circle("0", "90", "1"))
      .Xml();
}

std::string BacksightLine(const std::string& name) {
  return Q7Line("PI1", Q7Label(name, "C"), Q7Block("D", "1.0000", "m"),
                Q7Block("Hz", "0.00000", "gon"), Q7Block("V1", "100.00000", "gon"), 'M');
}

// The setup counts two backsights, so the block comes after the second one and before the next
// ordinary point N; the back bearing between them gives OrientationCorrection 9 degrees, which the
// station line shows as Om 10.00000 gon (9 × 400 / 360).
TEST(Q7PendingStationTest, BlockFollowsTheLastBacksight) {
  std::string records = KeyedIn("1", "S1", "1") + KeyedIn("2", "B", "5") +
                        Q7Station("8", "S1", "1.562", "0.9996", "2") + Backsight("3", "B") +
                        "<BackBearingRecord><Station>S1</Station><BackSight>B</BackSight>"
                        "<OrientationCorrection>9</OrientationCorrection></BackBearingRecord>\n" +
                        Backsight("4", "B") +
                        Q7Point().Id("5").Name("N").Circle(Q7Circle("0", "90", "1")).Xml();
  EXPECT_EQ(Body(records),
            (Lines{GridLine("S1", "1.0000", 'I'), GridLine("B", "5.0000", 'I'),
                   Q7Info("STATIONIERUNG"), BacksightLine("B"), BacksightLine("B"),
                   // the station's correction as the back bearing stored it
                   StationLine("           S1", "10.00000"), GridLine("S1", "1.0000", ' '),
                   Q7Info("KOORDINATEN/AUFNAHME/"), BacksightLine("N")}));
}

TEST(Q7PendingStationTest, CoordinateLineChoices) {
  struct Case {
    const char* what;
    std::string before;      // records before the station
    std::string reductions;  // Reductions section
    std::string copy;        // the copied line, empty for none
  };
  const Case cases[] = {
      {"no coordinate line of the station point", KeyedIn("1", "S10", "1"), "", ""},
      {"two coordinate lines: the first is copied",
       KeyedIn("1", "S1", "1") + KeyedIn("2", "S1", "7"), "", GridLine("S1", "1.0000", ' ')},
      {"a resection line counts", KeyedIn("1", "S1", "4", "Resection"), "",
       GridLine("S1", "4.0000", ' ')},
      {"a reduced-coordinate line counts",
       Q7Point().Id("1").Name("S1").Classification("Other").Circle(Q7Circle("0", "90", "1")).Xml(),
       Q7Reduced("1", "S1", "2", "6", "3"), GridLine("S1", "6.0000", ' ')},
      {"an observation of the point does not count",
       Q7Point().Id("1").Name("S1").Classification("Other").Circle(Q7Circle("0", "90", "1")).Xml(),
       "", ""},
      {"names compare on 13 bytes", KeyedIn("1", "ABCDEFGHIJKLMxyz", "8"), "",
       Q7Line("PI1", "ABCDEFGHIJKLM C            ", Q7Block("Y", "8.0000", "m"),
              Q7Block("X", "2.0000", "m"), Q7Block("Z", "3.0000", "m"), ' ')},
  };
  // The 13-byte case sets up a 16-byte station name whose first 13 bytes match the keyed-in
  // ABCDEFGHIJKLMxyz, and every other case uses S1.
  for (const Case& c : cases) {
    std::string station =
        std::string(c.what).find("13 bytes") != std::string::npos ? "ABCDEFGHIJKLMNOP" : "S1";
    // With the setup last and no backsights after it, the block is only written when the field
    // book ends, so it closes the output.
    Lines body = Body(c.before + Q7Station("8", station, "1.562", "0.9996", "0"), c.reductions);
    // Takes one line (the station line alone) when no copy is expected, and two lines otherwise.
    Lines tail(body.end() - (c.copy.empty() ? 1 : 2), body.end());
    Lines expected{StationLine(Q7Pad(station, 13, true))};
    if (!c.copy.empty()) expected.push_back(c.copy);
    EXPECT_EQ(tail, expected) << c.what;
    // The line just before the block must be the setup's info line: body.end()[-2] without a copy,
    // and body.end()[-3] with one, since -1 - 1 - 1 = -3.
    EXPECT_EQ(std::string(body.end()[-1 - (c.copy.empty() ? 0 : 1) - 1]), Q7Info("STATIONIERUNG"))
        << c.what;
  }
}

TEST(Q7PendingStationTest, WrittenOnceAndReplacedByANewSetup) {
  // The first setup is replaced before its backsight: its block is never
  // written. The second is completed at the end of the field book, once.
  std::string records = KeyedIn("1", "S1", "1") + KeyedIn("2", "S2", "9") +
                        Q7Station("8", "S1", "1.562", "0.9996", "1") +
                        Q7Station("9", "S2", "1.562", "0.9996", "3") + Backsight("3", "B");
  // Each setup writes its own info line, but only S2's block follows the backsight, and it holds
  // S2's copy.
  EXPECT_EQ(Body(records),
            (Lines{GridLine("S1", "1.0000", 'I'), GridLine("S2", "9.0000", 'I'),
                   Q7Info("STATIONIERUNG"), Q7Info("STATIONIERUNG"), BacksightLine("B"),
                   StationLine("           S2"), GridLine("S2", "9.0000", ' ')}));

  // Backsights after the block was written count nothing down: the block
  // stays single.
  Q7Result run = RunQ7(Q7Job(Q7Station("8", "S1", "1.562", "0.9996", "0") + Backsight("3", "B") +
                             Backsight("4", "B")));
  // Five lines: the project line, the info line, the first backsight, the block (with no copy, as
  // S has no coordinate line), then the second backsight with no second block.
  EXPECT_EQ(run.lines.size(), 5u);
}

}  // namespace
