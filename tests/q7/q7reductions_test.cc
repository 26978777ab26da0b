// Reduced coordinates from the Reductions section after observed points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "q7/q7converter.h"
#include "q7/q7testing.h"

namespace {

using Lines = std::vector<std::string>;

// The observed record every case looks up: ID 2A with code FENCE. Expected lines take the name
// from the matching section entry but the code from this record.
const std::string kObserved = Q7Point()
                                  .Id("2A")
                                  .Name("101")
                                  .Code("FENCE")
                                  .Classification("Other")
                                  .Circle(Q7Circle("0", "90", "1"))
                                  .Xml();

// The lines behind the observed point's data line.
Lines After(const std::string& reductions, const std::string& records = kObserved) {
  // The error is checked inside the helper so a failing run still returns its lines, and the
  // case's own message points at which case went wrong.
  Q7Result run = RunQ7(Q7Job(records, reductions));
  EXPECT_EQ(run.error, "");
  return LinesFrom(run, 2);
}

std::string Reduced(const std::string& name, const char* y, const char* x, const char* z) {
  return Q7Line("PI1", Q7Label(name, "FENCE"), Q7Block("Y", y, "m"), Q7Block("X", x, "m"),
                Q7Block("Z", z, "m"), 'C');
}

TEST(Q7ReductionsTest, MatchingPoints) {
  struct Case {
    const char* what;
    std::string reductions;
    Lines lines;
  };
  // Matching is by numeric ID, so "2a" and "0x002A" both find record 2A. Entries lacking an ID, a
  // Name, a Grid, a North or an East, or with another tag than Point, add no line.
  const Case cases[] = {
      {"one match, the name from the section and the code from the record",
       Q7Reduced("1", "X", "9", "9", "9") + Q7Reduced("2a", "R101", "5.5", "6.5", "7.5"),
       {Reduced("R101", "6.5000", "5.5000", "7.5000")}},
      {"IDs compare as numbers",
       Q7Reduced("0x002A", "A", "1", "2", "3"),
       {Reduced("A", "2.0000", "1.0000", "3.0000")}},
      {"two matches, in document order",
       Q7Reduced("2A", "A", "1", "2", "3") + Q7Reduced("2B", "B", "1", "2", "3") +
           Q7Reduced("2A", "C", "4", "5", "6"),
       {Reduced("A", "2.0000", "1.0000", "3.0000"), Reduced("C", "5.0000", "4.0000", "6.0000")}},
      {"an empty elevation reads as 0",
       Q7Reduced("2A", "A", "1", "2", ""),
       {Reduced("A", "2.0000", "1.0000", "0.0000")}},
      {"an empty North or East is no position",
       Q7Reduced("2A", "A", "", "2", "3") + Q7Reduced("2A", "B", "1", "", "3"),
       {}},
      {"no match", Q7Reduced("2B", "A", "1", "2", "3"), {}},
      {"entries without ID, Name, Grid or a coordinate, and other elements are passed over",
       "<Point><Name>A</Name><Grid><North>1</North><East>1</East><Elevation>1</Elevation>"
       "</Grid></Point>\n<Point><ID>2A</ID><Grid><North>1</North><East>1</East>"
       "<Elevation>1</Elevation></Grid></Point>\n<Point><ID>2A</ID><Name>A</Name></Point>\n"
       "<Point><ID>2A</ID><Name>A</Name><Grid><North>1</North><East>1</East></Grid></Point>\n"
       "<Pt><ID>2A</ID><Name>A</Name><Grid><North>1</North><East>1</East><Elevation>1"
       "</Elevation></Grid></Pt>\n" +
           Q7Reduced("2A", "Z", "1", "2", "3"),
       {Reduced("Z", "2.0000", "1.0000", "3.0000")}},
  };
  // Each case runs a full conversion of the same observed record against its own Reductions
  // section.
  for (const Case& c : cases) EXPECT_EQ(After(c.reductions), c.lines) << c.what;
  // No Reductions section at all.
  EXPECT_EQ(After(""), Lines{});
}

// Of three records, only those without coordinates of their own should take a position from the
// section, even though all three IDs have an entry there.
TEST(Q7ReductionsTest, WhichRecordsLookUp) {
  std::string reductions = Q7Reduced("1", "A", "1", "2", "3") + Q7Reduced("2", "B", "1", "2", "3") +
                           Q7Reduced("3", "C", "1", "2", "3");
  std::string records =
      Q7Point().Id("1").Name("A").SurveyMethod("KeyedIn").Grid(Q7Grid("7", "8", "9")).Xml() +
      Q7Point()
          .Id("2")
          .Name("B")
          .Method("AzimuthOnly")
          .Extra("<SourcePoint>A</SourcePoint><Azimuth>90</Azimuth>")
          .Xml() +
      Q7Point().Id("3").Name("C").Classification("Other").Circle(Q7Circle("0", "90", "1")).Xml();
  // In international feet, East 2 m / 0.3048 = 6.5617 ft, North 1 m = 3.2808 ft and elevation 3 m
  // = 9.8425 ft.
  Q7Result run =
      RunQ7(Q7Job(records, reductions, "<DistanceUnits>InternationalFeet</DistanceUnits>"));
  ASSERT_EQ(run.error, "");
  // A Grid point has coordinates of its own; the azimuth-only and observed
  // records get theirs from the section (here in feet).
  std::string yxz = Q7Block("Y", "6.5617", "ft") + "|" + Q7Block("X", "3.2808", "ft") + "|" +
                    Q7Block("Z", "9.8425", "ft") + "|C";
  // substr(32) skips the block ID, the space, the 27-character text and the first bar, so only the
  // value blocks and end mark are compared.
  ASSERT_EQ(run.lines.size(), 6u);
  EXPECT_EQ(run.lines[3].substr(32), yxz);
  EXPECT_EQ(run.lines[5].substr(32), yxz);
  // The reduced line of the observed record carries kind 30, record ID 0 and grid flag 0.
  EXPECT_EQ(run.kinds[5], 30);
  EXPECT_EQ(run.recordIds[5], 0);
  EXPECT_EQ(run.gridFlags[5], 0);
}

}  // namespace
