/*
 * Checks the Q7ChildNames finder against CXmlNode::FindChild. Element builds a parent whose
 * children carry their own position as text. Expected asks FindChild for each name in turn, and
 * Found runs the finder once to fill an array of N results. Both results become lists of
 * positions, with -1 for no child, and the lists must be equal. The cases cover repeated children,
 * near-miss spellings, names of shared length and a full set of 32 names.
 */
#include "q7/q7children.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An element with children of the given names, each child's text its
// position.
CXmlNode* Element(const std::vector<std::string>& names) {
  // The caller owns the returned node and wraps it in unique_ptr. Storing each child's index as
  // its text lets a found child be mapped back to its position.
  CXmlNode* parent = new CXmlNode("Record");
  for (size_t i = 0; i < names.size(); ++i) {
    CXmlNode* child = new CXmlNode(names[i].c_str());
    child->text = std::to_string(i).c_str();
    parent->AppendChild(child);
  }
  return parent;
}

// What FindChild gives for each name, as positions (-1: none).
template <size_t N>
std::vector<int> Expected(const CXmlNode& parent, const Q7ChildName (&names)[N]) {
  std::vector<int> positions;
  for (const Q7ChildName& name : names) {
    CXmlNode* child = parent.FindChild(name.text);
    positions.push_back(child ? std::stoi(child->text.GetChars()) : -1);
  }
  return positions;
}

// N must equal the number of names the finder was built from. The found array starts uninitialised
// and is read in full, so the test relies on Find writing every one of its N slots.
template <size_t N>
std::vector<int> Found(const CXmlNode& parent, const Q7ChildNames& names) {
  CXmlNode* found[N];
  names.Find(&parent, found);
  std::vector<int> positions;
  for (CXmlNode* child : found) positions.push_back(child ? std::stoi(child->text.GetChars()) : -1);
  return positions;
}

// Several names share a length (Name, Code and Grid), and one long name is a prefix of the other,
// so matching must compare full text and not length alone.
constexpr Q7ChildName kNames[] = {"Name",
                                  "Code",
                                  "Grid",
                                  "ID",
                                  "Circle",
                                  "A",
                                  "averyveryverylongelementnamethatgoeson",
                                  "averyveryverylongelementnamethatgoesonandon"};
// Built at compile time from kNames, so Found<8> matches its eight entries in the same order.
constexpr Q7ChildNames kFinder(kNames);

TEST(Q7ChildrenTest, SameChildrenAsFindChild) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"Name", "Code", "Grid"},
      {"Code", "Name", "Name", "Code"},               // the first of each
      {"name", "NAME", "Nam", "Names", "Name "},      // exact names only
      {"Other", "IDs", "I", "Grid", "Circle", "ID"},  // lengths shared with other names
      {"averyveryverylongelementnamethatgoesonandon", "averyveryverylongelementnamethatgoeson",
       "averyveryverylongelementnamethatgoesonand"},  // long names share a length group
      {"A", "A", "Name", "Code", "Grid", "ID", "Circle", "X"},
  };
  for (const auto& names : cases) {
    std::unique_ptr<CXmlNode> parent(Element(names));
    EXPECT_EQ(Found<8>(*parent, kFinder), Expected(*parent, kNames)) << names.size();
  }
}

// The 32 names are scrambled, and the children are added in reverse with a second N0 at the end.
// names[0] ("N0") therefore sits at position 31, its repeat at 32, and names[31] ("N25") at
// position 0.
TEST(Q7ChildrenTest, ThirtyTwoNames) {
  static constexpr Q7ChildName names[32] = {"N0",  "N7",  "N14", "N21", "N28", "N3",  "N10", "N17",
                                            "N24", "N31", "N6",  "N13", "N20", "N27", "N2",  "N9",
                                            "N16", "N23", "N30", "N5",  "N12", "N19", "N26", "N1",
                                            "N8",  "N15", "N22", "N29", "N4",  "N11", "N18", "N25"};
  static constexpr Q7ChildNames finder(names);
  std::vector<std::string> children;
  // "i-- > 0" runs i from 31 down to 0 without an unsigned wrap in the test.
  for (size_t i = 32; i-- > 0;) children.push_back(names[i].text);
  children.push_back("N0");
  std::unique_ptr<CXmlNode> parent(Element(children));
  std::vector<int> found = Found<32>(*parent, finder);
  EXPECT_EQ(found, Expected(*parent, names));
  EXPECT_EQ(found[0], 31);  // the first N0, not the repeat behind it
  EXPECT_EQ(found[31], 0);
}

}  // namespace
