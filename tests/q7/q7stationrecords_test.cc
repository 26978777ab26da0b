// Targets, station setups, back bearings and distance offsets, seen through
// the lines of the point records that use them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "q7/q7converter.h"
#include "q7/q7testing.h"

namespace {

using Lines = std::vector<std::string>;

// An observation from station `station` to target 4 with the usual context.
std::string Observation(const std::string& id, const std::string& name, const std::string& hz,
                        const std::string& station = "8",
                        const std::string& classification = "Normal") {
  // Only the station ID, horizontal circle, name, ID and classification vary. The target is 4, its
  // height 1.5, the vertical circle 90 and the distance 10, so every observation reads D 10 and V1
  // 100 gon.
  return Q7Point()
      .Id(id)
      .Name(name)
      .Classification(classification)
      .Station(station)
      .Target("4")
      .TargetHeight("1.5")
      .Circle(Q7Circle(hz, "90", "10"))
      .Xml();
}

// The Hz block of the run's data line for point `name`.
std::string HzOf(const Q7Result& run, const std::string& name) {
  for (const std::string& line : run.lines) {
    // Picks the measurement data line of the point: it starts with "PI1 ", has the label right
    // after, and ends in M.
    if (line.compare(0, 4, "PI1 ") == 0 && line.find(Q7Label(name, "C")) == 4 &&
        line.back() == 'M') {
      // 4 + 27 skips the block ID and text, 1 the bar, and 23 the first 22-character block with
      // its bar, which leaves the second block, Hz.
      return line.substr(4 + 27 + 1 + 23, 22);
    }
  }
  // A plain word rather than an empty string, so a missing line shows clearly in a failed
  // comparison.
  return "none";
}

// Target1Record 4 has no prism values and is not stored, so A gets no target lines. Target2Record
// 4 with offset 0.02 is stored, and the later Target1Record 4 (constant -0.03) does not replace
// it, as B shows PK 0 and A 0.02.
TEST(Q7StationRecordsTest, TargetsAreStoredOnlyWithPrismValues) {
  std::string records =
      "<Target1Record ID=\"4\"/>\n" + Q7Station("8", "S", "1.6", "1", "0") +
      Observation("10", "A", "0") +
      "<Target2Record ID=\"4\"><PrismOffset>0.02</PrismOffset></Target2Record>\n" +
      Observation("11", "B", "0") + Q7Target("4", "-0.03", "0") + Observation("12", "C", "0");
  Q7Result run = RunQ7(Q7Job(records));
  ASSERT_EQ(run.error, "");
  // A: target 4 not stored yet: no context lines. B and C: the first
  // target stored with ID 4 (offset 0.02, constant 0) is the one used.
  EXPECT_EQ(LinesFrom(run, 2),
            (Lines{Q7Info("KOORDINATEN/AUFNAHME/"),
                   Q7Line("PI1", Q7Label("A", "C"), Q7Block("D", "10.0000", "m"),
                          Q7Block("Hz", "0.00000", "gon"), Q7Block("V1", "100.00000", "gon"), 'M'),
                   Q7Info("KOORDINATEN/AUFNAHME/"),
                   Q7Line("TI", "NORMALER REFLEKTOR", "", "", Q7Block("PK", "0.0000", "m"), ' '),
                   // scale 1 while the setup is pending
                   Q7Line("TI", "EINGABEWERTE", Q7Block("m", "1.000000", ""),
                          Q7Block("th", "1.5000", "m"), Q7Block("ih", "1.6000", "m"), ' '),
                   Q7Line("TI", "EINGABEWERTE",
                          Q7Block("T_", "20.0",
                                  "\xB0"
                                  "C"),
                          Q7Block("P", "1013.0", "hPa"), Q7Block("A", "0.0200", "m"), ' '),
                   Q7Line("PI1", Q7Label("B", "C"), Q7Block("D", "10.0000", "m"),
                          Q7Block("Hz", "0.00000", "gon"), Q7Block("V1", "100.00000", "gon"), 'M'),
                   Q7Info("KOORDINATEN/AUFNAHME/"),
                   Q7Line("PI1", Q7Label("C", "C"), Q7Block("D", "10.0000", "m"),
                          Q7Block("Hz", "0.00000", "gon"), Q7Block("V1", "100.00000", "gon"), 'M'),
                   Q7Line("PI1", "            S", Q7Block("m", "1.000000", ""),
                          Q7Block("Om", "0.00000", "gon"), Q7Block("ih", "1.6000", "m"), ' ')}));
}

// IDs are read in hexadecimal. Station "0x1a" finds "1A" (26), and target "0010" finds "10" (16).
TEST(Q7StationRecordsTest, IdsAreHexadecimal) {
  // Station "1A" is 26 and target "10" is 16, however the point writes them.
  std::string records =
      Q7Target("10", "0", "0") + Q7Station("1A", "S", "1.6", "1", "0") +
      Q7Point().Station("0x1a").Target("0010").Circle(Q7Circle("0", "90", "1")).Xml();
  Q7Result run = RunQ7(Q7Job(records));
  ASSERT_EQ(run.error, "");
  // The reflector line shows the point did find target 16.
  EXPECT_EQ(run.lines[3],
            Q7Line("TI", "NORMALER REFLEKTOR", "", "", Q7Block("PK", "0.0000", "m"), ' '));
}

// The InstrumentRecord follows the StationRecord, yet its line comes before the STATIONIERUNG
// heading.
TEST(Q7StationRecordsTest, StationLineIsAppendedWithKind40) {
  Q7Result run = RunQ7(Q7Job(Q7Station("8", "S", "1.6", "1", "3") +
                             "<InstrumentRecord><Serial>42</Serial></InstrumentRecord>"));
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(LinesFrom(run, 0),
            (Lines{Q7Info("Projekt    JOB"), Q7Info("Instr.Nr.  42"), Q7Info("STATIONIERUNG"),
                   Q7Line("PI1", "            S", Q7Block("m", "1.000000", ""),
                          Q7Block("Om", "0.00000", "gon"), Q7Block("ih", "1.6000", "m"), ' ')}));
  // The STATIONIERUNG heading is the line that carries kind 40.
  EXPECT_EQ(run.kinds[2], 40);
}

// Degrees become gon by 400/360: Hz 10 deg is 11.11111 gon and a correction of 0.0123 deg is
// 0.01367 gon.
TEST(Q7StationRecordsTest, BackBearings) {
  const std::string azimuth = Q7Point()
                                  .Id("2")
                                  .Name("bs")
                                  .Method("AzimuthOnly")
                                  .Extra("<SourcePoint>s1</SourcePoint><Azimuth>5</Azimuth>")
                                  .Xml();
  auto bearing = [](const std::string& inner) {
    return "<BackBearingRecord>" + inner + "</BackBearingRecord>\n";
  };
  // Each case sits between station S1 and an observation at 10 deg. The correction reaches Om only
  // when the bearing's Station equals the setup name in the same case. It is added to Hz only
  // when, in addition, an azimuth-only record matches the Station and BackSight, whatever their
  // case.
  struct Case {
    const char* what;
    std::string records;  // between the station and the observation
    const char* hz;       // Hz block of the observation at 10 degrees
    const char* om;       // Om block of the station line
  };
  const Case cases[] = {
      {"no azimuth observation: the station only",
       bearing("<Station>S1</Station><BackSight>BS</BackSight>"
               "<OrientationCorrection>0.0123</OrientationCorrection>"),
       "11.11111", "0.01367"},
      {"azimuth observation, names in other case",
       azimuth + bearing("<Station>S1</Station><BackSight>BS</BackSight>"
                         "<OrientationCorrection>0.0123</OrientationCorrection>"),
       "11.12478", "0.01367"},
      {"no BackSight child",
       azimuth + bearing("<Station>S1</Station>"
                         "<OrientationCorrection>0.0123</OrientationCorrection>"),
       "11.11111", "0.01367"},
      {"station name in other case",
       azimuth + bearing("<Station>s1</Station><BackSight>BS</BackSight>"
                         "<OrientationCorrection>0.0123</OrientationCorrection>"),
       "11.11111", "0.00000"},
      {"empty correction",
       azimuth + bearing("<Station>S1</Station><BackSight>BS</BackSight>"
                         "<OrientationCorrection/>"),
       "11.11111", "0.00000"},
      {"no correction", azimuth + bearing("<Station>S1</Station><BackSight>BS</BackSight>"),
       "11.11111", "0.00000"},
      {"no Station child",
       azimuth + bearing("<BackSight>BS</BackSight>"
                         "<OrientationCorrection>0.0123</OrientationCorrection>"),
       "11.11111", "0.00000"},
  };
  for (const Case& c : cases) {
    std::string records = Q7Target("4", "0", "0") + Q7Station("8", "S1", "1.6", "1", "0") +
                          c.records + Observation("10", "P", "10");
    Q7Result run = RunQ7(Q7Job(records));
    ASSERT_EQ(run.error, "") << c.what;
    EXPECT_EQ(HzOf(run, "P"), Q7Block("Hz", c.hz, "gon")) << c.what;
    // The station line is the last one; 32 + 23 skips to its second block, Om.
    EXPECT_EQ(run.lines.back().substr(32 + 23, 22), Q7Block("Om", c.om, "gon")) << c.what;
  }
}

// A correction of 1 deg is 1.11111 gon, so Hz 11.11111 + 1.11111 = 12.22222. Had the second
// bearing, naming S1 while the setup is S2, applied, its 2 deg would instead give 13.33333.
TEST(Q7StationRecordsTest, BackBearingOfAnotherSetupAndCorrectionAcrossStations) {
  std::string azimuth = Q7Point()
                            .Id("2")
                            .Name("BS")
                            .Method("AzimuthOnly")
                            .Extra("<SourcePoint>S1</SourcePoint><Azimuth>5</Azimuth>")
                            .Xml();
  std::string records = Q7Target("4", "0", "0") + azimuth + Q7Station("8", "S1", "1.6", "1", "0") +
                        "<BackBearingRecord><Station>S1</Station><BackSight>BS</BackSight>"
                        "<OrientationCorrection>1</OrientationCorrection></BackBearingRecord>\n" +
                        Q7Station("9", "S2", "1.6", "1", "0") +
                        // Names the earlier setup: passed over.
                        "<BackBearingRecord><Station>S1</Station><BackSight>BS</BackSight>"
                        "<OrientationCorrection>2</OrientationCorrection></BackBearingRecord>\n" +
                        Observation("10", "P", "10", "9");
  Q7Result run = RunQ7(Q7Job(records));
  ASSERT_EQ(run.error, "");
  // The correction of the first setup stays in force for the new station.
  EXPECT_EQ(HzOf(run, "P"), Q7Block("Hz", "12.22222", "gon"));
}

// Two offsets come before the points. Only B's line is expected to carry the Tr block (2.5000 m,
// end mark I), and the run must hold exactly six lines.
TEST(Q7StationRecordsTest, DistanceOffsetsReplaceEachOther) {
  auto offset = [](const char* name, const char* direction, const char* distance) {
    return std::string("<DistanceOffsetRecord><PointName>") + name + "</PointName><Direction>" +
           direction + "</Direction><Distance>" + distance + "</Distance></DistanceOffsetRecord>\n";
  };
  std::string records = offset("A", "Left", "1") + offset("B", "Right", "2.5") +
                        Q7Point().Id("1").Name("A").Circle(Q7Circle("0", "90", "1")).Xml() +
                        Q7Point().Id("2").Name("B").Circle(Q7Circle("0", "90", "1")).Xml();
  Q7Result run = RunQ7(Q7Job(records));
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.lines[4],
            Q7Line("PI1", Q7Label("B", "C"), Q7Block("Tr", "2.5000", "m"), "", "", 'I'));
  EXPECT_EQ(run.lines.size(), 6u);
}

// Each record alone must stop the conversion with its message. A StationRecord with Name instead
// of StationName counts as having no name node, and a Target2Record without an ID attribute gives
// the same message as a Target1Record.
TEST(Q7StationRecordsTest, MissingElements) {
  struct Case {
    std::string record;
    const char* message;
  };
  const Case cases[] = {
      {"<Target1Record><PrismConstant>0</PrismConstant></Target1Record>",
       "TargetRecord includes no ID attribute! Invalid Talvex file."},
      {"<Target2Record/>", "TargetRecord includes no ID attribute! Invalid Talvex file."},
      {"<StationRecord><StationName>S</StationName></StationRecord>",
       "StationRecord includes no ID attribute! Invalid Talvex file."},
      {"<StationRecord ID=\"1\"><Name>S</Name></StationRecord>",
       "StationRecord includes no name node! Invalid Talvex file."},
      {"<DistanceOffsetRecord><Direction>In</Direction><Distance>1</Distance>"
       "</DistanceOffsetRecord>",
       "DistanceOffsetRecord includes no PointName! Invalid Talvex file."},
      {"<DistanceOffsetRecord><PointName>A</PointName><Distance>1</Distance>"
       "</DistanceOffsetRecord>",
       "DistanceOffsetRecord includes no Direction! Invalid Talvex file."},
      {"<DistanceOffsetRecord><PointName>A</PointName><Direction>In</Direction>"
       "</DistanceOffsetRecord>",
       "DistanceOffsetRecord includes no Distance! Invalid Talvex file."},
  };
  // The thrown text becomes the run's error, so the whole message is compared.
  for (const Case& c : cases) EXPECT_EQ(RunQ7(Q7Job(c.record + "\n")).error, c.message);
}

// Height "x" and an empty scale read as 0, so m is 0.000000 and ih 0.0000.
TEST(Q7StationRecordsTest, StationValuesReadAsNumbers) {
  // Unreadable numbers give 0; the backsight count is kept in 16 bits, so
  // 65537 counts as 1 and the first backsight completes the setup.
  std::string records =
      Q7Station("8", "S", "x", "", "65537") +
      Q7Point().Classification("BackSight").Circle(Q7Circle("0", "90", "1")).Xml() +
      Q7Point().Id("101").Name("P2").Circle(Q7Circle("0", "90", "1")).Xml();
  Q7Result run = RunQ7(Q7Job(records));
  ASSERT_EQ(run.error, "");
  // Because 65537 counts as one backsight, the station line follows the single BackSight point at
  // index 3, before point P2.
  EXPECT_EQ(run.lines[3],
            Q7Line("PI1", "            S", Q7Block("m", "0.000000", ""),
                   Q7Block("Om", "0.00000", "gon"), Q7Block("ih", "0.0000", "m"), ' '));
  EXPECT_EQ(run.lines.size(), 6u);
}

}  // namespace
