#include "q7/q7reductionindex.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

CXmlNode* Child(CXmlNode* parent, const char* name, const std::string& text) {
  CXmlNode* child = new CXmlNode(name);
  child->text = text.c_str();
  parent->AppendChild(child);
  return child;
}

// A Reductions Point; an empty `id` leaves the ID out.
void AddPoint(CXmlNode* reductions, const std::string& id, const std::string& name,
              const std::string& north, const std::string& east = "2",
              const std::string& elevation = "3") {
  CXmlNode* point = Child(reductions, "Point", "");
  if (!id.empty()) Child(point, "ID", id);
  Child(point, "Name", name);
  CXmlNode* grid = Child(point, "Grid", "");
  Child(grid, "North", north);
  Child(grid, "East", east);
  Child(grid, "Elevation", elevation);
}

// A Reductions section with a usable Point "P<i>" for each of `ids`, in
// order (IDs written in hexadecimal, upper or lower case), and the names
// each ID is to give.
std::unique_ptr<CXmlNode> SectionOf(const std::vector<uint32_t>& ids, bool upper,
                                    std::map<uint32_t, std::vector<std::string>>* model) {
  std::unique_ptr<CXmlNode> reductions(new CXmlNode("Reductions"));
  for (size_t i = 0; i < ids.size(); ++i) {
    char hex[16];
    snprintf(hex, sizeof hex, upper ? "%X" : "%x", ids[i]);
    std::string name = "P" + std::to_string(i);
    AddPoint(reductions.get(), hex, name, "1");
    (*model)[ids[i]].push_back(name);
  }
  return reductions;
}

// The names of the usable Points of `id`, in the index's order.
std::vector<std::string> Names(const Q7ReductionIndex& index, uint32_t id) {
  std::vector<std::string> names;
  for (int32_t i = index.First(id); i >= 0; i = index.At(i).next) {
    std::string part(index.At(i).namePart, kQ7NamePart);
    names.push_back(part.substr(part.find_first_not_of(' ')));
  }
  return names;
}

TEST(Q7ReductionIndexTest, UsablePointsInDocumentOrder) {
  std::unique_ptr<CXmlNode> reductions(new CXmlNode("Reductions"));
  AddPoint(reductions.get(), "2A", "A", "10", "20", "");
  AddPoint(reductions.get(), "0x2a", "B", "11");
  AddPoint(reductions.get(), "", "NoId", "1");
  AddPoint(reductions.get(), "2A", "NoNorth", "");
  AddPoint(reductions.get(), "2A", "NoEast", "1", "");
  Child(reductions.get(), "Other", "");
  AddPoint(reductions.get(), "7", "C", "12");
  AddPoint(reductions.get(), "000002A", "D", "13");

  Q7ReductionIndex index;
  EXPECT_EQ(index.Source(), nullptr);
  EXPECT_EQ(index.First(0x2A), -1);
  index.Build(reductions.get());
  EXPECT_EQ(index.Source(), reductions.get());
  EXPECT_EQ(Names(index, 0x2A), (std::vector<std::string>{"A", "B", "D"}));
  EXPECT_EQ(Names(index, 7), (std::vector<std::string>{"C"}));
  EXPECT_EQ(Names(index, 8), std::vector<std::string>{});
  const Q7ReductionIndex::Point& a = index.At(index.First(0x2A));
  EXPECT_EQ(a.north, 10.0);
  EXPECT_EQ(a.east, 20.0);
  EXPECT_EQ(a.elevation, 0.0);  // an empty Elevation reads as 0

  // Building again replaces the index.
  std::unique_ptr<CXmlNode> other(new CXmlNode("Reductions"));
  AddPoint(other.get(), "7", "E", "1");
  index.Build(other.get());
  EXPECT_EQ(Names(index, 0x2A), std::vector<std::string>{});
  EXPECT_EQ(Names(index, 7), (std::vector<std::string>{"E"}));
}

// Many IDs, in runs that count up, in strides that share their low bits,
// at random and repeated, against a plain map.
TEST(Q7ReductionIndexTest, ManyIdsMatchAMap) {
  std::map<uint32_t, std::vector<std::string>> model;
  std::mt19937 random(11);
  std::vector<uint32_t> ids;
  for (uint32_t i = 0; i < 3000; ++i) ids.push_back(0x1000 + i);
  for (uint32_t i = 0; i < 3000; ++i) ids.push_back(i << 16);
  for (uint32_t i = 0; i < 3000; ++i) ids.push_back(static_cast<uint32_t>(random()));
  for (uint32_t i = 0; i < 3000; ++i) ids.push_back(ids[random() % ids.size()]);
  std::unique_ptr<CXmlNode> reductions = SectionOf(ids, false, &model);
  Q7ReductionIndex index;
  index.Build(reductions.get());
  for (const auto& entry : model) ASSERT_EQ(Names(index, entry.first), entry.second);
  EXPECT_EQ(Names(index, 0x1000 + 3000), std::vector<std::string>{});
}

// IDs close enough together get a slot each, IDs farther apart a hashed
// table; both answer the same, also at the ends of the ID range, just
// outside what the index holds and in its gaps.
TEST(Q7ReductionIndexTest, DenseAndSparseIdsAtTheEnds) {
  std::vector<uint32_t> upTo40;
  for (uint32_t i = 0; i <= 40; ++i) upTo40.push_back(i % 7 == 3 ? i - 1 : i);
  std::vector<uint32_t> top;
  for (uint32_t i = 0xFFFFFFD0u; i != 0; ++i) top.push_back(i);
  const std::vector<std::vector<uint32_t>> cases = {
      upTo40,
      top,
      {0, 0xFFFFFFFFu},
      {5, 4, 3, 9, 0xFFFFFFFFu, 4},
      {0x10, 0x12, 0x14, 0x16, 0x18, 0x1A, 0x1C, 0x1F},  // 8 IDs over 16
      {0x10, 0x12, 0x14, 0x16, 0x18, 0x1A, 0x1C, 0x20},  // 8 IDs over 17
      {7},
  };
  for (const std::vector<uint32_t>& ids : cases) {
    std::map<uint32_t, std::vector<std::string>> model;
    std::unique_ptr<CXmlNode> reductions = SectionOf(ids, true, &model);
    std::vector<uint32_t> probes = {0, 1, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu};
    for (uint32_t id : ids) {
      for (uint32_t near : {id - 1, id, id + 1}) probes.push_back(near);
    }
    Q7ReductionIndex index;
    index.Build(reductions.get());
    for (uint32_t id : probes) {
      auto found = model.find(id);
      EXPECT_EQ(Names(index, id), found == model.end() ? std::vector<std::string>{} : found->second)
          << "ID " << id << " of a case starting " << ids[0];
    }
  }
}

// An index that confirms another: the same Points (any element between
// them) agree; a difference anywhere -- a value, an ID, one Point more or
// fewer -- does not, and the index then holds all its own Points.
TEST(Q7ReductionIndexTest, ConfirmsAnotherIndex) {
  auto section = [](const std::vector<std::string>& norths) {
    std::unique_ptr<CXmlNode> reductions(new CXmlNode("Reductions"));
    for (size_t i = 0; i < norths.size(); ++i) {
      AddPoint(reductions.get(), norths[i] == "id" ? "99" : std::to_string(i + 1),
               "N" + std::to_string(i), norths[i] == "id" ? "5" : norths[i]);
      Child(reductions.get(), "Other", "");
    }
    return reductions;
  };
  std::unique_ptr<CXmlNode> guessed = section({"1", "2", "3", "4"});
  Q7ReductionIndex expected;
  expected.Build(guessed.get());
  const std::vector<std::vector<std::string>> cases = {
      {"1", "2", "3", "4"},       // the same
      {"1", "2", "3.5", "4"},     // a value
      {"1", "id", "3", "4"},      // an ID
      {"1", "2", "3"},            // one fewer
      {"1", "2", "3", "4", "5"},  // one more
      {},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    std::unique_ptr<CXmlNode> real = section(cases[c]);
    Q7ReductionIndex checking;
    checking.CheckAgainst(&expected);
    for (CXmlNode* child = real->firstChild; child != nullptr; child = child->nextSibling) {
      checking.Add(child);
    }
    Q7ReductionIndex built;
    built.Build(real.get());
    EXPECT_EQ(checking.SameAs(expected), c == 0) << "case " << c;
    EXPECT_EQ(expected.SameAs(checking), c == 0) << "case " << c;
    checking.Finish();
    EXPECT_TRUE(checking.SameAs(built)) << "case " << c;
    for (uint32_t id : {1u, 2u, 3u, 4u, 5u, 99u}) {
      EXPECT_EQ(Names(checking, id), Names(built, id)) << "case " << c << " id " << id;
    }
  }
}

}  // namespace
