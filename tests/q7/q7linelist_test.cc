#include "q7/q7linelist.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/q7rendered.h"
#include "support/testfiles.h"

namespace {

CQ7Line* MakeLine(int16_t kind, const char* blockId, const char* text, double value = 0.0) {
  CQ7Line* line = new CQ7Line();
  line->SetLine(kind, blockId, text, "X", value, "m", "", 0.0, "", "", 0.0, "", ' ');
  return line;
}

// The texts of the list from head to tail, checking the back links too.
std::vector<std::string> Texts(const CQ7LineList& list) {
  std::vector<std::string> texts;
  const CQ7Line* prev = nullptr;
  for (const CQ7Line* line = list.GetHead(); line; line = line->GetNext()) {
    EXPECT_EQ(line->GetPrev(), prev);
    texts.push_back(line->GetText().GetChars());
    prev = line;
  }
  EXPECT_EQ(list.GetTail(), prev);
  return texts;
}

using TextList = std::vector<std::string>;

TEST(Q7LineListTest, InsertAfterKindKeepsHeaderLinesTogether) {
  CQ7LineList list;
  list.InsertAfterKind(MakeLine(10, "TI", "Projekt"), 10);  // none of kind 10 yet: appended
  list.AddTail(MakeLine(40, "TI", "STATIONIERUNG"));
  list.AddTail(MakeLine(20, "PI1", "P1"));
  list.InsertAfterKind(MakeLine(10, "TI", "Datum"), 10);
  list.InsertAfterKind(MakeLine(10, "TI", "Instr.typ"), 10);
  list.AddTail(MakeLine(40, "TI", "STATIONIERUNG 2"));
  list.InsertAfterKind(MakeLine(40, "TI", "after 40"), 40);
  list.InsertAfterKind(MakeLine(55, "TI", "no 55 yet"), 55);
  EXPECT_EQ(Texts(list), (TextList{"Projekt", "Datum", "Instr.typ", "STATIONIERUNG", "P1",
                                   "STATIONIERUNG 2", "after 40", "no 55 yet"}));

  // A header line inserted when the list starts with other lines lands
  // behind the last header line wherever that is.
  CQ7LineList late;
  late.AddTail(MakeLine(40, "TI", "STATIONIERUNG"));
  late.InsertAfterKind(MakeLine(10, "TI", "Projekt"), 10);
  late.AddTail(MakeLine(20, "PI1", "P1"));
  late.InsertAfterKind(MakeLine(10, "TI", "Datum"), 10);
  EXPECT_EQ(Texts(late), (TextList{"STATIONIERUNG", "Projekt", "Datum", "P1"}));
}

TEST(Q7LineListTest, FindCopyRules) {
  CQ7LineList list;
  list.AddTail(MakeLine(40, "PI1", "          CP1", 1.0));
  list.AddTail(MakeLine(20, "PI1", "          CP1 CONTROL", 2.0));
  list.AddTail(MakeLine(30, "TI", "          CP1 CONTROL", 3.0));
  list.AddTail(MakeLine(31, "PI1", "          CP1 OTHER", 4.0));
  list.AddTail(MakeLine(30, "PI1", "          CP1 CONTROL", 5.0));
  list.AddTail(MakeLine(30, "PI1", "ABCxyz", 6.0));
  list.AddTail(MakeLine(30, "PI1", "AB", 7.0));

  struct Case {
    const char* blockId;
    const char* text;
    int32_t length;
    int16_t kindA, kindB;
    double found;  // value of the copied line; 0 for none
  };
  const Case cases[] = {
      {"PI1", "          CP1", 13, 30, 31, 4.0},  // first of kind 30 or 31
      {"PI1", "          CP1", 13, 30, 0, 5.0},
      {"PI1", "          CP1", 13, 0, 30, 5.0},
      {"PI1", "          CP1", 13, 0, 0, 1.0},  // any kind
      {"PI1", "          CP1 XYZ", 13, 0, 0, 1.0},
      {"TI", "          CP1", 13, 30, 31, 3.0},
      {"PI", "          CP1", 13, 0, 0, 0.0},   // block identifiers compare whole
      {"PI1", "          cp1", 13, 0, 0, 0.0},  // case matters
      {"PI1", "          CP1", 13, 25, 26, 0.0},
      {"PI1", "ABCDEF", 3, 0, 0, 6.0},
      {"PI1", "AB", 3, 0, 0, 7.0},  // "AB" cut to 3 is "AB": only the line "AB"
      {"PI1", "AB", 2, 0, 0, 6.0},
      {"PI1", "          CP1 CONTROL", -1, 20, 0, 2.0},  // no cut
      {"PI1", "          CP1 CONTROL", 100, 0, 0, 2.0},
      {"PI1", "", 0, 31, 0, 4.0},  // everything cut away
  };
  for (const Case& c : cases) {
    std::unique_ptr<CQ7Line> copy(
        list.FindCopy(Str(c.blockId), Str(c.text), c.length, c.kindA, c.kindB));
    if (c.found == 0.0) {
      EXPECT_EQ(copy, nullptr) << c.text << " " << c.length;
      continue;
    }
    ASSERT_NE(copy, nullptr) << c.text << " " << c.length;
    std::string out;
    AppendRendered(*copy, &out);
    EXPECT_NE(out.find(std::to_string(static_cast<int>(c.found)) + ".0000"), std::string::npos)
        << c.text << " " << c.length;
  }

  // The copy keeps the kind and bookkeeping; the list is unchanged.
  std::unique_ptr<CQ7Line> copy(list.FindCopy(Str("PI1"), Str("AB"), 3, 30, 0));
  EXPECT_EQ(copy->GetKind(), 30);
  EXPECT_EQ(Texts(list).size(), 7u);
}

TEST(Q7LineListTest, FindCopySeesLinesAddedAfterTheFirstLookup) {
  CQ7LineList list;
  list.AddTail(MakeLine(40, "PI1", "S"));
  EXPECT_EQ(list.FindCopy(Str("PI1"), Str("S"), 13, 30, 31), nullptr);
  list.AddTail(MakeLine(31, "PI1", "S", 8.0));
  list.AddTail(MakeLine(30, "PI1", "S", 9.0));
  std::unique_ptr<CQ7Line> copy(list.FindCopy(Str("PI1"), Str("S"), 13, 30, 31));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetKind(), 31);
  // A line inserted in front of the first match becomes the first match.
  list.InsertAfterKind(MakeLine(30, "PI1", "S", 10.0), 40);
  copy.reset(list.FindCopy(Str("PI1"), Str("S"), 13, 30, 31));
  EXPECT_EQ(copy->GetKind(), 30);
}

// Many insertions at one place (header lines while a long body grows) and
// elsewhere, checked against a plain vector model of the list.
TEST(Q7LineListTest, ManyInsertionsMatchAPlainModel) {
  CQ7LineList list;
  std::vector<std::pair<int16_t, std::string>> model;
  std::mt19937 random(7);
  for (int i = 0; i < 6000; ++i) {
    int16_t kind = static_cast<int16_t>(10 * (random() % 4 + 1));
    std::string text = "L" + std::to_string(random() % 50);
    if (random() % 3 == 0) {
      int16_t after = static_cast<int16_t>(10 * (random() % 5 + 1));
      list.InsertAfterKind(MakeLine(kind, "PI1", text.c_str()), after);
      size_t at = model.size();
      for (size_t j = model.size(); j-- > 0;) {
        if (model[j].first == after) {
          at = j + 1;
          break;
        }
      }
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), {kind, text});
    } else {
      list.AddTail(MakeLine(kind, "PI1", text.c_str()));
      model.push_back({kind, text});
    }
    if (i % 500 == 0 || i == 5999) {
      std::vector<std::string> expected;
      for (auto& entry : model) expected.push_back(entry.second);
      ASSERT_EQ(Texts(list), expected) << i;
      for (int t = 0; t < 50; t += 7) {
        std::string wanted = "L" + std::to_string(t);
        const CQ7Line* first = nullptr;
        for (const CQ7Line* line = list.GetHead(); line; line = line->GetNext()) {
          if (wanted == line->GetText().GetChars() &&
              (line->GetKind() == 20 || line->GetKind() == 30)) {
            first = line;
            break;
          }
        }
        std::unique_ptr<CQ7Line> copy(list.FindCopy(Str("PI1"), Str(wanted.c_str()), 13, 20, 30));
        ASSERT_EQ(copy == nullptr, first == nullptr) << wanted;
        if (first) {
          // Lines of one text and kind are told apart by their position:
          // compare the neighbours through the copied links.
          EXPECT_EQ(copy->GetPrev(), first->GetPrev());
          EXPECT_EQ(copy->GetNext(), first->GetNext());
        }
      }
    }
  }
}

// Header lines go to one place again and again while the body grows: the
// list must keep its order (and which line comes first) through it.
TEST(Q7LineListTest, RepeatedInsertionsAtOnePlace) {
  CQ7LineList list;
  list.InsertAfterKind(MakeLine(10, "TI", "H0"), 10);
  for (int i = 1; i <= 3000; ++i) {
    list.AddTail(MakeLine(30, "PI1", "B", static_cast<double>(i)));
    list.InsertAfterKind(MakeLine(10, "TI", ("H" + std::to_string(i)).c_str()), 10);
    // A body line of the same text put in front of all earlier ones.
    if (i % 1000 == 0) list.InsertAfterKind(MakeLine(31, "PI1", "B", -i), 10);
  }
  std::vector<std::string> texts = Texts(list);
  ASSERT_EQ(texts.size(), 3001u + 3000 + 3);
  for (int i = 0; i <= 3000; ++i) EXPECT_EQ(texts[static_cast<size_t>(i)], "H" + std::to_string(i));
  std::unique_ptr<CQ7Line> copy(list.FindCopy(Str("PI1"), Str("B"), 13, 30, 31));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetKind(), 31);  // the one inserted last stands first
  std::string out;
  AppendRendered(*copy, &out);
  EXPECT_NE(out.find("-3000.0000"), std::string::npos);
  copy.reset(list.FindCopy(Str("PI1"), Str("B"), 13, 30, 0));
  out.clear();
  AppendRendered(*copy, &out);
  EXPECT_NE(out.find("|X          1.0000 m   |"), std::string::npos);
}

// Pool lines and heap lines, appended and inserted, while lookups of
// several lengths and kinds go on: every lookup must give what a walk of
// the list from its head gives, with indexes that take their room at once
// (a hint of few or many lines) as with those that grow.
class Q7LineListLookupTest : public testing::TestWithParam<size_t> {};

INSTANTIATE_TEST_SUITE_P(ExpectedLines, Q7LineListLookupTest,
                         testing::Values(size_t{0}, size_t{100}, size_t{300000}));

TEST_P(Q7LineListLookupTest, LookupsMatchAWalkWhileTheListGrows) {
  struct Query {
    int32_t length;
    int16_t kindA, kindB;
  };
  const Query queries[] = {{13, 30, 31}, {13, 0, 0}, {3, 20, 0}, {-1, 0, 40}, {28, 31, 30}};
  CQ7LineList list;
  list.ExpectIndexedLines(GetParam());
  std::mt19937 random(5);
  auto walk = [&list](const std::string& blockId, const std::string& text, const Query& q) {
    std::string cut = q.length >= 0 ? text.substr(0, static_cast<size_t>(q.length)) : text;
    for (const CQ7Line* line = list.GetHead(); line; line = line->GetNext()) {
      std::string lineText = line->GetText().GetChars();
      if (q.length >= 0) lineText = lineText.substr(0, static_cast<size_t>(q.length));
      bool kindMatches = (q.kindA == 0 && q.kindB == 0) ||
                         (q.kindA != 0 && line->GetKind() == q.kindA) ||
                         (q.kindB != 0 && line->GetKind() == q.kindB);
      if (blockId == line->GetBlockId().GetChars() && lineText == cut && kindMatches) return line;
    }
    return static_cast<const CQ7Line*>(nullptr);
  };
  for (int i = 0; i < 4000; ++i) {
    int16_t kind = static_cast<int16_t>(std::vector<int>{10, 20, 30, 31, 40}[random() % 5]);
    std::string text = std::string(random() % 3 ? 10 : 9, ' ') + "S" +
                       std::to_string(random() % 40) + (random() % 2 ? " CODE" : "");
    // Most lines come from the pool, as the converter makes them.
    CQ7Line* line = random() % 4 ? list.NewLine() : new CQ7Line();
    ASSERT_NE(line, nullptr);
    line->SetLine(kind, random() % 8 ? "PI1" : "TI", text.c_str(), "X", i, "m", "", 0.0, "", "",
                  0.0, "", ' ');
    if (random() % 5 == 0) {
      list.InsertAfterKind(line, static_cast<int16_t>(random() % 2 ? 10 : 30));
    } else {
      list.AddTail(line);
    }
    if (random() % 10 != 0) continue;
    const Query& q = queries[random() % 5];
    std::string wanted = std::string(10, ' ') + "S" + std::to_string(random() % 40) + " CODE";
    const CQ7Line* first = walk("PI1", wanted, q);
    std::unique_ptr<CQ7Line> copy(
        list.FindCopy(Str("PI1"), Str(wanted.c_str()), q.length, q.kindA, q.kindB));
    ASSERT_EQ(copy == nullptr, first == nullptr) << i << " " << wanted;
    if (first != nullptr) {
      std::string a, b;
      AppendRendered(*copy, &a);
      AppendRendered(*first, &b);
      ASSERT_EQ(a, b) << i;  // the value tells the lines apart
      EXPECT_EQ(copy->GetPrev(), first->GetPrev());
    }
  }
  list.RemoveAll();
  EXPECT_EQ(list.GetHead(), nullptr);
  // The emptied list takes lines again.
  list.AddTail(list.NewLine());
  list.AddTail(new CQ7Line());
  EXPECT_EQ(Texts(list).size(), 2u);
}

TEST(Q7LineListTest, WriteFileNumbersTheLines) {
  ScratchDir dir;
  CQ7LineList list;
  for (int i = 0; i < 10; ++i) list.AddTail(MakeLine(20, "PI1", ("P" + std::to_string(i)).c_str()));
  std::string path = dir / "out.q7";
  EXPECT_EQ(list.WriteFile(Str(path.c_str())), 1);
  std::string first = ReadFile(path);
  ASSERT_EQ(first.size(), 10u * 121);
  EXPECT_EQ(first.substr(0, 17), "For Q7|Adr     1|");
  EXPECT_EQ(first.substr(9 * 121, 17), "For Q7|Adr    10|");
  EXPECT_EQ(list.WriteFile(Str(path.c_str())), 1);
  EXPECT_EQ(ReadFile(path), first);

  CQ7LineList empty;
  EXPECT_EQ(empty.WriteFile(Str((dir / "empty.q7").c_str())), 1);
  EXPECT_TRUE(FileExists(dir / "empty.q7"));
  EXPECT_EQ(ReadFile(dir / "empty.q7"), "");

  list.RemoveAll();
  EXPECT_EQ(list.GetHead(), nullptr);
  EXPECT_EQ(list.GetTail(), nullptr);
}

TEST(Q7LineListTest, WriteFileFailureThrowsAndLeavesNoFile) {
  ScratchDir dir;
  CQ7LineList list;
  list.AddTail(MakeLine(20, "PI1", "P"));
  std::string path = dir / "missing/out.q7";
  try {
    list.WriteFile(Str(path.c_str()));
    FAIL() << "no error";
  } catch (const Str& error) {
    EXPECT_EQ(std::string(error.GetChars()), "cannot write the file " + path);
  }
  EXPECT_FALSE(FileExists(path));
}

}  // namespace
