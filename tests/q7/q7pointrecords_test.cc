/*
 * Turns point records into output lines and checks the result. Deleted records drop out, labels
 * are built from name and code, and grid and circle values become unit-converted blocks.
 * Stakeouts, polar and grid deltas, and distance offsets add their own lines, and backsights count
 * down a station setup. Every test builds XML with the Q7Point builder, runs it through RunQ7 and
 * compares the lines after the project line. Some tests also compare the run's kinds, record IDs,
 * grid flags or its error text for a missing element.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "q7/q7converter.h"
#include "q7/q7testing.h"

namespace {

using Lines = std::vector<std::string>;

// Runs a job of `records` and returns its lines behind the project line.
Lines Body(const std::string& records, const std::string& units = "",
           const std::string& reductions = "") {
  // Q7Job takes its arguments in the order records, reductions, units, whereas Body takes units
  // before reductions.
  Q7Result run = RunQ7(Q7Job(records, reductions, units));
  EXPECT_EQ(run.error, "");
  return LinesFrom(run, 1);
}

// A PI1 line of a label, three blocks and an end mark; an empty string stands for a blank block.
std::string Data(const std::string& label, const std::string& b1, const std::string& b2,
                 const std::string& b3, char endMark) {
  return Q7Line("PI1", label, b1, b2, b3, endMark);
}

// The info line that comes ahead of a surveyed point's data line; keyed-in points get none.
const std::string kInfo = Q7Info("KOORDINATEN/AUFNAHME/");

TEST(Q7PointRecordsTest, DeletedRecordsWriteNothing) {
  // Only an exact "false" keeps a record, so case and trailing blanks matter and each of these
  // four values drops the record.
  for (const char* deleted : {"true", "FALSE", "False ", "no"}) {
    std::string point = Q7Point().Deleted(deleted).Circle(Q7Circle("0", "90", "1")).Xml();
    EXPECT_EQ(Body(point), Lines{}) << deleted;
  }
  // An empty Deleted is not "false" either; a missing one is not deleted.
  std::string empty =
      Q7Point().Deleted("").Extra("<Deleted/>").Circle(Q7Circle("0", "90", "1")).Xml();
  EXPECT_EQ(Body(empty), Lines{});
  std::string missing = Q7Point().Deleted("").Circle(Q7Circle("0", "90", "1")).Xml();
  // With Deleted left out, the point writes its info line and its data line.
  EXPECT_EQ(Body(missing).size(), 2u);
  // A deleted backsight does not count down the setup.
  std::string records = Q7Station("8", "S", "1", "1", "1") +
                        Q7Point().Deleted("true").Classification("BackSight").Xml() +
                        Q7Point().Id("200").Name("P2").Grid(Q7Grid("1", "2", "3")).Xml();
  // The station line comes last, after P2's lines, so the deleted backsight did not complete the
  // one-backsight setup.
  Lines body = Body(records);
  ASSERT_EQ(body.size(), 4u);
  // The station name S sits right-aligned in 13 bytes: PI1, one blank, 12 blanks, S.
  EXPECT_EQ(body[3].substr(0, 18), "PI1             S ");
}

TEST(Q7PointRecordsTest, LabelsAndWorkedDataLine) {
  std::string point =
      Q7Point().Name("12").Code("A").Circle(Q7Circle("45.5", "90", "123.456")).Xml();
  // The label is the name right-aligned in 13 bytes, a blank, then the code left-aligned in 13; Hz
  // 45.5 degrees becomes 50.55556 gon (45.5 × 400 / 360).
  EXPECT_EQ(Body(point),
            (Lines{kInfo, Data("           12 A            ", Q7Block("D", "123.4560", "m"),
                               Q7Block("Hz", "50.55556", "gon"), Q7Block("V1", "100.00000", "gon"),
                               'M')}));
  std::string dms =
      "<AngleUnits>DMSDegrees</AngleUnits><DistanceUnits>InternationalFeet</DistanceUnits>";
  // In feet and DMS the same point reads D 405.0394 ft (123.456 / 0.3048), Hz 45.3000 (45°30′) and
  // V1 90.0000.
  EXPECT_EQ(Body(point, dms)[1],
            Data("           12 A            ", Q7Block("D", "405.0394", "ft"),
                 Q7Block("Hz", "45.3000", "DMS"), Q7Block("V1", "90.0000", "DMS"), 'M'));

  std::string longNames = Q7Point()
                              .Name("ABCDEFGHIJKLMNOPQRST")
                              .Code("abcdefghijklmnopqrst")
                              .Grid(Q7Grid("1", "2", ""))
                              .Xml();
  // Name and code are each cut to 13 bytes, and an empty elevation leaves the third block blank.
  EXPECT_EQ(Body(longNames)[1], Data("ABCDEFGHIJKLM abcdefghijklm", Q7Block("Y", "1.0000", "m"),
                                     Q7Block("X", "2.0000", "m"), "", 'I'));
}

// Each case gives the data line together with the kind the run records for it: 30 for coordinates,
// 31 for a resection and 20 whenever the circle is used.
TEST(Q7PointRecordsTest, CoordinateAndObservationBlocks) {
  struct Case {
    const char* what;
    Q7Point point;
    std::string line;
    int kind;
  };
  // 359.5 degrees is 399.44444 gon; in the last case no correction is added, so the value stays
  // below 400.
  const Case cases[] = {
      {"grid with an empty elevation",
       Q7Point().SurveyMethod("KeyedIn").Grid(Q7Grid("10", "20", "")),
       Data(Q7Label("P1", "C"), Q7Block("Y", "10.0000", "m"), Q7Block("X", "20.0000", "m"), "",
            'I'),
       30},
      {"resection",
       Q7Point().SurveyMethod("KeyedIn").Method("Resection").Grid(Q7Grid("1", "2", "3")),
       Data(Q7Label("P1", "C"), Q7Block("Y", "1.0000", "m"), Q7Block("X", "2.0000", "m"),
            Q7Block("Z", "3.0000", "m"), 'C'),
       31},
      {"angles only", Q7Point().SurveyMethod("KeyedIn").Circle(Q7Circle("90", "90", "")),
       Data(Q7Label("P1", "C"), "", Q7Block("Hz", "100.00000", "gon"),
            Q7Block("V1", "100.00000", "gon"), 'M'),
       20},
      {"grid and circle: the circle wins where it has values",
       Q7Point().SurveyMethod("KeyedIn").Grid(Q7Grid("1", "2", "3")).Circle(Q7Circle("", "", "5")),
       Data(Q7Label("P1", "C"), Q7Block("D", "5.0000", "m"), Q7Block("X", "2.0000", "m"),
            Q7Block("Z", "3.0000", "m"), 'M'),
       20},
      {"Hz plus correction is not reduced",
       Q7Point().SurveyMethod("KeyedIn").Circle(Q7Circle("359.5", "90", "1")),
       Data(Q7Label("P1", "C"), Q7Block("D", "1.0000", "m"), Q7Block("Hz", "399.44444", "gon"),
            Q7Block("V1", "100.00000", "gon"), 'M'),
       20},
  };
  for (const Case& c : cases) {
    Q7Result run = RunQ7(Q7Job(c.point.Xml()));
    ASSERT_EQ(run.error, "") << c.what;
    // A keyed-in point yields exactly the project line and its data line.
    ASSERT_EQ(run.lines.size(), 2u) << c.what;  // keyed in: no info line
    EXPECT_EQ(run.lines[1], c.line) << c.what;
    EXPECT_EQ(run.kinds[1], c.kind) << c.what;
    // Every case expects record ID 0x100, and a grid flag of 1 unless the kind is 20.
    EXPECT_EQ(run.recordIds[1], 0x100) << c.what;
    EXPECT_EQ(run.gridFlags[1], c.kind == 20 ? 0 : 1) << c.what;
  }
}

TEST(Q7PointRecordsTest, OrientationCorrectionIsAddedWithoutReduction) {
  std::string records = Q7Point()
                            .Id("1")
                            .Name("B")
                            .Method("AzimuthOnly")
                            .Extra("<SourcePoint>S</SourcePoint><Azimuth>1.0</Azimuth>")
                            .Xml() +
                        Q7Station("8", "S", "1", "1", "5") +
                        "<BackBearingRecord><Station>S</Station><BackSight>b</BackSight>"
                        "<OrientationCorrection>1.0</OrientationCorrection></BackBearingRecord>\n" +
                        Q7Point().Circle(Q7Circle("359.5", "90", "1")).Xml();
  Lines body = Body(records);
  ASSERT_EQ(body.size(), 5u);
  // The azimuth line: Hz as read, no correction; then the Reductions lookup.
  EXPECT_EQ(body[0], Q7Line("TI", Q7Label("B", "C"), "", Q7Block("Hz", "1.11111", "gon"), "", 'I'));
  // The later observation adds the back bearing's correction: 359.5 + 1.0 = 360.5 degrees, which
  // gives 400.55556 gon and is not brought back below 400.
  EXPECT_EQ(body[3],
            Data(Q7Label("P1", "C"), Q7Block("D", "1.0000", "m"), Q7Block("Hz", "400.55556", "gon"),
                 Q7Block("V1", "100.00000", "gon"), 'M'));
}

TEST(Q7PointRecordsTest, FacePairs) {
  // The setup counts nine backsights, so no station block falls among the lines checked here.
  std::string context = Q7Target("4", "0", "0") + Q7Station("8", "S", "1", "1", "9");
  auto face = [](const char* id, const char* faceId, const char* target) {
    return Q7Point()
        .Id(id)
        .Station("8")
        .Target(target)
        .Face(faceId)
        .Circle(Q7Circle("1", "90", "1"))
        .Xml();
  };
  // Same non-zero face ID in a row: the second has no info or context lines,
  // even though its target would write them.
  Lines paired = Body(context + face("1", "A", "4") + face("2", "0A", "5"));
  EXPECT_EQ(paired.size(), 1u + 1 + 3 + 1 + 1 + 1);
  // Index 6 holds the second face's data line directly, with no info line ahead of it.
  EXPECT_EQ(paired[6].substr(0, 4), "PI1 ");
  // Face ID 0 never pairs; a face ID between two others breaks the pair.
  Lines zero = Body(context + face("1", "0", "4") + face("2", "0", "4"));
  EXPECT_EQ(zero[6], kInfo);
  // With A, B, A, no two neighbours share a face ID, so the second and the third records each
  // begin with an info line.
  Lines broken = Body(context + face("1", "A", "4") + face("2", "B", "4") + face("3", "A", "4"));
  EXPECT_EQ(broken[6], kInfo);
  EXPECT_EQ(broken[8], kInfo);
}

TEST(Q7PointRecordsTest, StakeoutWithPolarAndGridDeltas) {
  // The reduced point SO-1 has north 5, east 6 and elevation 7, which appear below as X 5, Y 6 and
  // Z 7.
  std::string reductions = Q7Reduced("1", "SO-1", "5", "6", "7");
  std::string deltas =
      "<Polar><HorizontalDistance>0.012</HorizontalDistance>"
      "<VerticalDistance>-0.004</VerticalDistance></Polar>"
      "<GridDeltas><deltaNorth>0.008</deltaNorth><deltaEast>-0.009</deltaEast>"
      "<deltaElevation>-0.004</deltaElevation></GridDeltas>";
  std::string records =
      "<DistanceOffsetRecord><PointName>B12</PointName><Direction>In</Direction>"
      "<Distance>0.5</Distance></DistanceOffsetRecord>\n" +
      Q7Point()
          .Id("1")
          .Name("SO-1")
          .Code("B12")
          .Classification("Stakeout")
          .Circle(Q7Circle("0", "90", "2"))
          .Extra(deltas)
          .Xml();
  std::string label = "B12";
  // Polar VerticalDistance goes to vl and HorizontalDistance to vq, and GridDeltas deltaNorth goes
  // to dy and deltaEast to dx; the offset, circle and delta lines carry the bare label B12.
  EXPECT_EQ(
      Body(records, "", reductions),
      (Lines{Q7Info("KOORDINATEN/ABSTECKUNG/"),
             Data(label, Q7Block("Tv", "0.5000", "m"), "", "", 'I'),
             Data(label, Q7Block("D", "2.0000", "m"), Q7Block("Hz", "0.00000", "gon"),
                  Q7Block("V1", "100.00000", "gon"), 'M'),
             Data(label, Q7Block("vl", "-0.0040", "m"), "", Q7Block("vq", "0.0120", "m"), 'C'),
             Data(label, Q7Block("dy", "0.0080", "m"), Q7Block("dx", "-0.0090", "m"),
                  Q7Block("dz", "-0.0040", "m"), 'C'),
             Data(Q7Label("SO-1", "B12"), Q7Block("Y", "6.0000", "m"), Q7Block("X", "5.0000", "m"),
                  Q7Block("Z", "7.0000", "m"), 'C')}));

  // Grid deltas only for a stakeout; a delta element that lacks a child is
  // passed over; a keyed-in stakeout keeps the name-and-code label.
  std::string normal = Q7Point().Circle(Q7Circle("0", "90", "2")).Extra(deltas).Xml();
  // An ordinary point still writes its Polar line, but not the grid deltas line.
  EXPECT_EQ(Body(normal).size(), 3u);  // info, data, Polar
  std::string partial =
      Q7Point()
          .Classification("Stakeout")
          .Circle(Q7Circle("0", "90", "2"))
          .Extra(
              "<Polar><HorizontalDistance>1</HorizontalDistance></Polar>"
              "<GridDeltas><deltaNorth>1</deltaNorth><deltaEast>1</deltaEast></GridDeltas>")
          .Xml();
  // Polar lacks VerticalDistance and GridDeltas lacks deltaElevation, so both lines are skipped
  // and only the info and data lines remain.
  EXPECT_EQ(Body(partial).size(), 2u);
  std::string keyedIn = Q7Point()
                            .SurveyMethod("KeyedIn")
                            .Classification("Stakeout")
                            .Grid(Q7Grid("1", "2", "3"))
                            .Xml();
  // A keyed-in stakeout has no info line, so its first line starts with PI1 and the 27-byte
  // name-and-code label, 31 bytes in all.
  EXPECT_EQ(Body(keyedIn)[0].substr(0, 31), "PI1 " + Q7Label("P1", "C"));
}

TEST(Q7PointRecordsTest, DistanceOffsetLines) {
  struct Case {
    const char* direction;
    std::string block;
  };
  const Case cases[] = {
      {"In", Q7Block("Tv", "0.3500", "m")},
      {"Out", Q7Block("Th", "0.3500", "m")},
      {"Left", Q7Block("Tl", "0.3500", "m")},
      {"Right", Q7Block("Tr", "0.3500", "m")},
      {"left", ""},  // an unknown direction leaves the block blank
  };
  // The offset is named for point 103; points 103, 104 and 103 follow it in that order.
  for (const Case& c : cases) {
    std::string records =
        std::string("<DistanceOffsetRecord><PointName>103</PointName><Direction>") + c.direction +
        "</Direction><Distance>0.350</Distance></DistanceOffsetRecord>\n" +
        Q7Point().Name("103").Circle(Q7Circle("0", "90", "1")).Xml() +
        Q7Point().Id("101").Name("104").Circle(Q7Circle("0", "90", "1")).Xml() +
        Q7Point().Id("102").Name("103").Circle(Q7Circle("0", "90", "1")).Xml();
    Lines body = Body(records);
    // The lines are info and offset for the first 103, then its data, then info and data for 104,
    // then info, offset and data for the second 103, which makes 8.
    ASSERT_EQ(body.size(), 8u) << c.direction;  // the third point gets the offset again
    EXPECT_EQ(body[1], Data(Q7Label("103", "C"), c.block, "", "", 'I')) << c.direction;
    EXPECT_EQ(body[6], body[1]) << c.direction;
  }
}

TEST(Q7PointRecordsTest, ContextDefaults) {
  // No Pressure or Temperature, or empty ones: 1013 and 20.
  std::string records = Q7Target("4", "0", "0") + Q7Station("8", "S", "1", "1", "9") +
                        Q7Point()
                            .Station("8")
                            .Target("4")
                            .Extra("<Pressure/><Temperature></Temperature>")
                            .Circle(Q7Circle("0", "90", "1"))
                            .Xml();
  Lines body = Body(records);
  // The fifth line is the context line; with Pressure and Temperature empty it shows 20.0 and
  // 1013.0, and A is 0.0000.
  EXPECT_EQ(body[4], Q7Line("TI", "EINGABEWERTE",
                            Q7Block("T_", "20.0",
                                    "\xB0"
                                    "C"),
                            Q7Block("P", "1013.0", "hPa"), Q7Block("A", "0.0000", "m"), ' '));
}

TEST(Q7PointRecordsTest, BacksightCountdown) {
  struct Case {
    const char* count;
    size_t stationAfter;  // number of backsights before the station line
  };
  // A count of 0 or 1 closes the setup after the first backsight and 2 after the second; 3 is
  // never reached with two backsights, so the line comes at the end (marked 99).
  const Case cases[] = {{"0", 1}, {"1", 1}, {"2", 2}, {"3", 99}};
  for (const Case& c : cases) {
    std::string records = Q7Station("8", "S", "1", "1", c.count);
    for (int i = 1; i <= 2; ++i) {
      records += Q7Point()
                     .Id(std::to_string(i))
                     .Name("B")
                     .Classification("BackSight")
                     .Circle(Q7Circle("0", "90", "1"))
                     .Xml();
    }
    records += Q7Point().Id("9").Name("N").Circle(Q7Circle("0", "90", "1")).Xml();
    Lines body = Body(records);
    std::string station = Data("            S", Q7Block("m", "1.000000", ""),
                               Q7Block("Om", "0.00000", "gon"), Q7Block("ih", "1.0000", "m"), ' ');
    // STATIONIERUNG, the backsights' data lines, then the station line.
    size_t at = c.stationAfter == 99 ? body.size() - 1 : 1 + c.stationAfter;
    ASSERT_LT(at, body.size()) << c.count;
    EXPECT_EQ(body[at], station) << c.count;
    // The station line is written exactly once, whichever case closes the setup.
    EXPECT_EQ(std::count(body.begin(), body.end(), station), 1) << c.count;
  }
}

TEST(Q7PointRecordsTest, MissingElements) {
  struct Case {
    std::string point;
    const char* message;
  };
  std::string circle = Q7Circle("0", "90", "1");
  // Each point lacks one element and the run must stop with that element's message; a point
  // without its ID attribute is spelt out in full XML.
  const Case cases[] = {
      {Q7Point().Name("").Xml(), "PointRecord includes no Name node! Invalid Talvex file."},
      {Q7Point().Code("").Xml(), "PointRecord includes no Code node! Invalid Talvex file."},
      {"<PointRecord><Name>A</Name><Code/><Deleted>false</Deleted></PointRecord>",
       "PointRecord includes no ID attribute! Invalid Talvex file."},
      {Q7Point().SurveyMethod("").Xml(),
       "PointRecord includes no SurveyMethod node! Invalid Talvex file."},
      {Q7Point().Classification("").Xml(),
       "PointRecord includes no Classification node! Invalid Talvex file."},
      {Q7Point().Method("").Xml(), "PointRecord includes no Method node! Invalid Talvex file."},
      {Q7Point().Method("AzimuthOnly").Extra("<SourcePoint>S</SourcePoint>").Xml(),
       "PointRecord includes no Azimuth node! Invalid Talvex file."},
      {Q7Point().Method("AzimuthOnly").Extra("<Azimuth>1</Azimuth>").Xml(),
       "PointRecord includes no SourcePoint node! Invalid Talvex file."},
      {Q7Point().Grid("<North>1</North><Elevation>1</Elevation>").Xml(),
       "GridRecord includes no East node! Invalid Talvex file."},
      {Q7Point().Grid("<East>1</East><Elevation>1</Elevation>").Xml(),
       "GridRecord includes no North node! Invalid Talvex file."},
      {Q7Point().Grid("<East>1</East><North>1</North>").Xml(),
       "GridRecord includes no Elev node! Invalid Talvex file."},
      {Q7Point().Circle("<VerticalCircle>1</VerticalCircle><EDMDistance>1</EDMDistance>").Xml(),
       "CircleRecord includes no HorizontalCircle node! Invalid Talvex file."},
      {Q7Point().Circle("<HorizontalCircle>1</HorizontalCircle><EDMDistance>1</EDMDistance>").Xml(),
       "CircleRecord includes no VerticalCircle node! Invalid Talvex file."},
      {Q7Point()
           .Circle("<HorizontalCircle>1</HorizontalCircle><VerticalCircle>1</VerticalCircle>")
           .Xml(),
       "CircleRecord includes no EDMDistance node! Invalid Talvex file."},
      // A deleted record is not checked.
      {Q7Point().Deleted("true").Name("").Code("").Xml(), nullptr},
  };
  for (const Case& c : cases) {
    // A null message expects the run to end with no error.
    EXPECT_EQ(RunQ7(Q7Job(c.point)).error, c.message ? c.message : "") << c.point;
  }
}

TEST(Q7PointRecordsTest, RecordWithNeitherGridNorCircle) {
  // Nothing of its own, but its reduced coordinates and the countdown.
  std::string records = Q7Station("8", "S", "1", "1", "1") +
                        Q7Point().Id("7").Name("B").Classification("BackSight").Xml();
  // Before the station line the backsight writes only its reduced coordinates, Y 2, X 1 and Z 3,
  // with end mark C; that line completes the one-backsight setup.
  EXPECT_EQ(Body(records, "", Q7Reduced("7", "B", "1", "2", "3")),
            (Lines{Q7Info("STATIONIERUNG"),
                   Data(Q7Label("B", "C"), Q7Block("Y", "2.0000", "m"), Q7Block("X", "1.0000", "m"),
                        Q7Block("Z", "3.0000", "m"), 'C'),
                   Data("            S", Q7Block("m", "1.000000", ""),
                        Q7Block("Om", "0.00000", "gon"), Q7Block("ih", "1.0000", "m"), ' ')}));
}

}  // namespace
