/*
 * Tests PointRecord::Open on XML parsed into a node tree. Open returns true for a live record and
 * false for a deleted one, or throws a Str naming the first required part that is missing. The
 * record keeps pointers into the tree, so each test holds the tree for as long as it reads the
 * record.
 */
#include "talvex/pointrecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/parsejob.h"

namespace {

// What Open makes of a PointRecord: "deleted", "open" or the message. The
// tree stays in *tree for the record to point into.
std::string Opened(const std::string& xml, talvex::PointRecord* record,
                   std::unique_ptr<CXmlNode>* tree) {
  *tree = ParseJobText(xml);
  // Open reports a malformed record by throwing a Str rather than returning. Catching it here lets
  // every outcome be compared as a single string.
  try {
    return record->Open(tree->get()) ? "open" : "deleted";
  } catch (const Str& message) {
    return message.GetChars();
  }
}

// The cases fix the order of the checks: Deleted first, then Name, Code, the ID attribute,
// SurveyMethod, Classification and Method. For an AzimuthOnly record, Azimuth and then SourcePoint
// follow.
TEST(TalvexPointRecordTest, OpeningChecksInTheirOrder) {
  const std::string all =
      "<Name>P</Name><Code>C</Code><SurveyMethod>S</SurveyMethod>"
      "<Classification>N</Classification><Method>M</Method>";
  struct Case {
    std::string xml;
    const char* outcome;
  };
  const Case cases[] = {
      {"<PointRecord ID=\"1\">" + all + "</PointRecord>", "open"},
      // Deleted wins over everything missing; "false" is not deleted.
      {"<PointRecord><Deleted>true</Deleted></PointRecord>", "deleted"},
      {"<PointRecord><Deleted></Deleted></PointRecord>", "deleted"},
      {"<PointRecord ID=\"1\"><Deleted>false</Deleted>" + all + "</PointRecord>", "open"},
      {"<PointRecord ID=\"1\"><Code>C</Code></PointRecord>",
       "PointRecord includes no Name node! Invalid Talvex file."},
      {"<PointRecord><Name>P</Name></PointRecord>",
       "PointRecord includes no Code node! Invalid Talvex file."},
      {"<PointRecord><Name>P</Name><Code>C</Code></PointRecord>",
       "PointRecord includes no ID attribute! Invalid Talvex file."},
      {"<PointRecord ID=\"1\"><Name>P</Name><Code>C</Code></PointRecord>",
       "PointRecord includes no SurveyMethod node! Invalid Talvex file."},
      {"<PointRecord ID=\"1\"><Name>P</Name><Code>C</Code><SurveyMethod/></PointRecord>",
       "PointRecord includes no Classification node! Invalid Talvex file."},
      {"<PointRecord ID=\"1\"><Name>P</Name><Code>C</Code><SurveyMethod/><Classification/>"
       "</PointRecord>",
       "PointRecord includes no Method node! Invalid Talvex file."},
      {"<PointRecord ID=\"1\"><Name>P</Name><Code>C</Code><SurveyMethod/><Classification/>"
       "<Method>AzimuthOnly</Method><SourcePoint>S</SourcePoint></PointRecord>",
       "PointRecord includes no Azimuth node! Invalid Talvex file."},
      {"<PointRecord ID=\"1\"><Name>P</Name><Code>C</Code><SurveyMethod/><Classification/>"
       "<Method>AzimuthOnly</Method><Azimuth>1</Azimuth></PointRecord>",
       "PointRecord includes no SourcePoint node! Invalid Talvex file."},
  };
  for (const Case& c : cases) {
    // A fresh record and tree for each case keep pointers from one case out of the next.
    talvex::PointRecord record;
    std::unique_ptr<CXmlNode> tree;
    EXPECT_EQ(Opened(c.xml, &record, &tree), c.outcome) << c.xml;
  }
}

// The first child of each name, as FindChild finds it; the Azimuth parts
// only for an AzimuthOnly record.
TEST(TalvexPointRecordTest, ChildrenAndAzimuthParts) {
  talvex::PointRecord record;
  std::unique_ptr<CXmlNode> tree;
  ASSERT_EQ(Opened("<PointRecord ID=\"7\"><Name>P</Name><Code>C</Code><SurveyMethod/>"
                   "<Classification/><Method>AzimuthOnly</Method><Azimuth>12.5</Azimuth>"
                   "<SourcePoint>S</SourcePoint><Grid>1</Grid><Grid>2</Grid></PointRecord>",
                   &record, &tree),
            "open");
  // id points at the attribute node, so its text is in value rather than text.
  EXPECT_STREQ(record.id->value.GetChars(), "7");
  EXPECT_STREQ(record.azimuth->text.GetChars(), "12.5");
  EXPECT_STREQ(record.sourcePoint->text.GetChars(), "S");
  // With two Grid children, the slot for kGrid holds the first one. Children that are absent leave
  // their slot null.
  EXPECT_STREQ(record.child[talvex::kGrid]->text.GetChars(), "1");
  EXPECT_EQ(record.child[talvex::kCircle], nullptr);

  // The same record is opened again on a new tree. Opened replaces the old tree, which frees it,
  // so every pointer read below must come from this second Open.
  ASSERT_EQ(Opened("<PointRecord ID=\"7\"><Name>P</Name><Code>C</Code><SurveyMethod/>"
                   "<Classification/><Method>Observed</Method><Azimuth>1</Azimuth>"
                   "</PointRecord>",
                   &record, &tree),
            "open");
  // For a Method other than AzimuthOnly, azimuth and sourcePoint are cleared even though an
  // Azimuth child exists and still fills its slot in child.
  EXPECT_EQ(record.azimuth, nullptr);
  EXPECT_EQ(record.sourcePoint, nullptr);
  EXPECT_NE(record.child[talvex::kAzimuth], nullptr);
}

}  // namespace
