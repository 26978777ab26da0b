/*
 * Tests that XmlChildNames, built at compile time from a fixed list of names, finds under a parent
 * the same children that FindChild finds one name at a time. Each layout builds a parent with
 * children in the listed order, and each child holds an "East" grandchild. One Find call per
 * layout is then compared with FindChild slot by slot.
 */
#include "xml/xmlchildnames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The two long names differ only in their fifth byte, and a layout below holds one that differs
// from a listed name only in its last byte, so a match must cover the whole name; "" and "Missing"
// check the slots of names no child, or only some layouts, carry.
constexpr XmlChildNames::Name kNames[] = {"Name",
                                          "Code",
                                          "Grid",
                                          "East",
                                          "Face1HorizontalCircleWithAVeryLongName",
                                          "A",
                                          "",
                                          "Missing",
                                          "Face2HorizontalCircleWithAVeryLongName"};
constexpr XmlChildNames kChildNames(kNames);

// Finds what FindChild finds for every name: the first child of that name,
// exactly and case-sensitively, one level deep; null when there is none.
TEST(XmlChildNamesTest, FindsWhatFindChildFinds) {
  const char* layouts[][12] = {
      {"Code", "name", "Name", "Code", "Grid", "A", "Face2HorizontalCircleWithAVeryLongName",
       "Face1HorizontalCircleWithAVeryLongName", "", "B", "Name", nullptr},
      {"Grid", nullptr},
      {nullptr},
      {"Face1HorizontalCircleWithAVeryLongNamf", "Face1HorizontalCircleWithAVeryLongName", "East",
       "East", "AA", nullptr},
  };
  for (const auto& layout : layouts) {
    CXmlNode parent("p");
    for (const char* const* name = layout; *name != nullptr; ++name) {
      CXmlNode* child = new CXmlNode(*name);
      child->AppendChild(new CXmlNode("East"));  // grandchildren are not found
      parent.AppendChild(child);
    }
    // One slot per listed name, in the order of kNames, which is how Find fills them and how the
    // loop below reads them back.
    CXmlNode* found[sizeof kNames / sizeof kNames[0]];
    ASSERT_EQ(kChildNames.Count(), sizeof kNames / sizeof kNames[0]);
    kChildNames.Find(&parent, found);
    for (size_t i = 0; i < kChildNames.Count(); ++i) {
      EXPECT_EQ(found[i], parent.FindChild(kNames[i].text)) << kNames[i].text;
    }
  }
}

}  // namespace
