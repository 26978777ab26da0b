/*
 * Checks how Str reports and changes its contents and its capacity, so every test compares sizes
 * as well as text. The helper S copies a Str into a std::string through GetChars and GetLength, so
 * EXPECT_EQ can compare contents directly. The capacities checked here follow a few rules. A Str
 * built from text gets its length plus 31, and a copy gets its length plus one. Growth multiplies
 * the old capacity by four until it fits, then adds one. A borrowed Str reads outside bytes until
 * its first real change.
 */
#include "text/str.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string S(const Str& s) {
  return std::string(s.GetChars(), s.GetLength());
}

TEST(StrTest, ConstructionSizes) {
  Str empty;
  EXPECT_EQ(S(empty), "");
  // An empty Str already reports 31, the same spare room that text construction adds on top of the
  // length.
  EXPECT_EQ(empty.GetCapacity(), 31);

  Str from_null(static_cast<const char*>(nullptr));
  EXPECT_EQ(from_null.GetLength(), 0);
  EXPECT_EQ(from_null.GetCapacity(), 31);

  Str text("hello");
  EXPECT_EQ(text.GetLength(), 5);
  // 5 bytes of text plus 31 spare gives 36.
  EXPECT_EQ(text.GetCapacity(), 36);

  // A NUL byte yields length 0, while any other single byte gives length 1 and capacity 31.
  Str nul('\0');
  EXPECT_EQ(nul.GetLength(), 0);
  Str byte('x');
  EXPECT_EQ(S(byte), "x");
  EXPECT_EQ(byte.GetCapacity(), 31);

  Str copy(text);
  EXPECT_EQ(S(copy), "hello");
  // A copy is sized tightly: length 5 plus one gives 6, unlike the 36 of the original.
  EXPECT_EQ(copy.GetCapacity(), 6);

  Str joined = Str("ab") + "cde";
  EXPECT_EQ(S(joined), "abcde");
  // The sum is sized like text construction: 5 + 31 = 36.
  EXPECT_EQ(joined.GetCapacity(), 36);
  EXPECT_EQ(S(Str("ab") + Str("cd")), "abcd");
}

TEST(StrTest, GrowthMultipliesByFourPlusOne) {
  Str hello("hello");
  Str copy(hello);
  copy += 'x';
  // Capacity 6 cannot take a sixth byte, so it grows to 6 * 4 + 1 = 25.
  EXPECT_EQ(copy.GetCapacity(), 25);
  EXPECT_EQ(S(copy), "hellox");

  Str grown;
  for (int i = 0; i < 30; ++i) grown += 'a';
  EXPECT_EQ(grown.GetCapacity(), 31);
  grown += 'a';
  EXPECT_EQ(grown.GetLength(), 31);
  // Capacity 31 holds 30 bytes; the 31st byte forces growth to 31 * 4 + 1 = 125.
  EXPECT_EQ(grown.GetCapacity(), 125);
}

TEST(StrTest, AppendAndAssign) {
  Str s("ab");
  // Appending a Str to itself must read the source before its buffer changes; the text doubles.
  s += s;
  EXPECT_EQ(S(s), "abab");
  EXPECT_EQ(s.GetLength(), 4);
  s += '\0';
  EXPECT_EQ(S(s), "abab");

  Str target("x");
  int32_t capacity = target.GetCapacity();
  // Assigning shorter text keeps the buffer it has, so the capacity of "x" (1 + 31) stays.
  target = Str("short");
  EXPECT_EQ(S(target), "short");
  EXPECT_EQ(target.GetCapacity(), capacity);  // reused, never shrunk
  target = target;
  EXPECT_EQ(S(target), "short");
  // A null pointer empties the Str rather than failing.
  target = static_cast<const char*>(nullptr);
  EXPECT_EQ(S(target), "");
  Str big(std::string(100, 'z').c_str());
  target = big;
  EXPECT_EQ(target.GetLength(), 100);
  EXPECT_GT(target.GetCapacity(), 100);
}

TEST(StrTest, AppendRun) {
  Str s("ab");
  s.Append("cdef", 2);
  EXPECT_EQ(S(s), "abcd");
  s.Append("xyz", 0);
  EXPECT_EQ(S(s), "abcd");
  s.Append("e\0f", 3);  // a NUL ends the appended text
  EXPECT_EQ(S(s), "abcde");

  // Grows like operator+=: a copy of 5 bytes has capacity 6, then 25.
  Str hello("hello");
  Str copy(hello);
  copy.Append("!", 1);
  EXPECT_EQ(copy.GetCapacity(), 25);

  // A run taken from the Str itself survives the buffer moving.
  Str self(hello);
  // The source points into self's own 6-byte buffer, which must grow to 25 for the 9-byte result,
  // so Append must take the bytes before the old buffer is replaced.
  self.Append(self.GetChars() + 1, 4);
  EXPECT_EQ(S(self), "helloello");
}

TEST(StrTest, Compare) {
  Str name("PointRecord");
  EXPECT_TRUE(name == "PointRecord");
  EXPECT_FALSE(name == "pointrecord");
  EXPECT_TRUE(name != "pointrecord");
}

TEST(StrTest, Find) {
  Str abc("abc");
  // Find returns the length, not -1, when nothing is found, and also when the start is past the
  // end, for a NUL byte and for an empty pattern.
  EXPECT_EQ(abc.Find('x', 0), 3);
  EXPECT_EQ(abc.Find('a', 5), 3);
  EXPECT_EQ(abc.Find('\0', 0), 3);
  EXPECT_EQ(abc.Find("", 0), 3);
  EXPECT_EQ(Str().Find('a', 0), 0);
  Str abcbc("abcbc");
  EXPECT_EQ(abcbc.Find("bc", 0), 1);
  EXPECT_EQ(abcbc.Find("bc", 2), 3);
  EXPECT_EQ(abcbc.Find("cbd", 0), 5);
  EXPECT_EQ(abcbc.Find("bcx", 0), 5);  // partial match at the end
  EXPECT_TRUE(abc.Contains('b'));
  EXPECT_FALSE(abc.Contains('z'));
}

TEST(StrTest, Pieces) {
  Str abc("abc");
  EXPECT_EQ(S(abc.Mid(1, 100)), "bc");
  // Mid clamps the count to what remains and returns empty when it starts at the end.
  EXPECT_EQ(S(abc.Mid(3, 1)), "");
  EXPECT_EQ(S(abc.Mid(0, 2)), "ab");
  EXPECT_EQ(S(abc.Left(0)), "");
  EXPECT_EQ(S(abc.Left(2)), "ab");
  EXPECT_EQ(S(abc.Left(9)), "abc");

  struct Case {
    const char* text;
    int count;
    const char* cut;
    const char* rest;
  } cases[] = {{"abcd", 2, "ab", "cd"}, {"abcd", 0, "", "abcd"}, {"abcd", 10, "abcd", ""}};
  for (const Case& c : cases) {
    Str s(c.text);
    // CutLeft returns the first count bytes and leaves the rest in s; a count past the end takes
    // everything.
    EXPECT_EQ(S(s.CutLeft(c.count)), c.cut) << c.text << " " << c.count;
    EXPECT_EQ(S(s), c.rest) << c.text << " " << c.count;
  }
}

TEST(StrTest, EditInPlace) {
  Str s("abcdef");
  s.Delete(1, 2);
  EXPECT_EQ(S(s), "adef");
  s.Delete(2, 100);
  EXPECT_EQ(S(s), "ad");
  // A start past the end deletes nothing.
  s.Delete(5, 1);
  EXPECT_EQ(S(s), "ad");

  Str t("abc");
  t.Truncate(10);
  EXPECT_EQ(S(t), "abc");
  t.Truncate(1);
  EXPECT_EQ(S(t), "a");
  // Truncate never shrinks the buffer: "abc" keeps its 3 + 31 = 34.
  EXPECT_EQ(t.GetCapacity(), 34);

  Str blanks("  a b  ");
  blanks.Trim(' ');
  EXPECT_EQ(S(blanks), "a b");
  Str only("   ");
  only.Trim(' ');
  EXPECT_EQ(S(only), "");
  Str lead("\t\n x");
  lead.TrimLeftAny("\t\n ");
  EXPECT_EQ(S(lead), "x");

  Str mixed("AbC-Z9");
  mixed.MakeLower();
  EXPECT_EQ(S(mixed), "abc-z9");
}

TEST(StrTest, Pads) {
  Str n("42");
  n.PadLeft(5, '0');
  EXPECT_EQ(S(n), "00042");
  // PadLeft sizes the result like a fresh Str of the padded length: 5 + 31 = 36.
  EXPECT_EQ(n.GetCapacity(), 36);
  Str wide("abcdef");
  wide.PadLeft(5, '0');
  EXPECT_EQ(S(wide), "abcdef");

  Str r("ab");
  r.PadRight(4, ' ');
  EXPECT_EQ(S(r), "ab  ");
  Str ab("ab");
  Str copy(ab);
  copy.PadRight(40, '.');
  EXPECT_EQ(copy.GetLength(), 40);
  EXPECT_EQ(copy.GetCapacity(), 49);  // 3 * 4 * 4 = 48, plus one
}

// A borrowed Str reads its bytes in place; every change first copies them
// into a buffer of its own at the reported capacity, so results and sizes
// are those of an ordinary Str, and the borrowed bytes are never written.
TEST(StrTest, BorrowedBytesAreCopiedOnFirstChange) {
  const char bytes[] = "Ab c ";
  // Borrow takes the bytes, their length and the capacity to report; GetChars then returns the
  // outside pointer itself.
  Str borrowed = Str::Borrow(bytes, 5, 31);
  EXPECT_EQ(borrowed.GetChars(), bytes);
  EXPECT_EQ(borrowed.GetCapacity(), 31);
  EXPECT_TRUE(borrowed == "Ab c ");
  EXPECT_EQ(borrowed.Find('c', 0), 3);
  EXPECT_EQ(S(borrowed.Mid(1, 2)), "b ");
  Str copy(borrowed);
  EXPECT_NE(copy.GetChars(), bytes);
  // Copying a borrowed Str makes an owned, tight copy: 5 + 1 = 6.
  EXPECT_EQ(copy.GetCapacity(), 6);

  // Operations that change nothing leave the bytes borrowed.
  Str same = Str::Borrow(bytes, 5, 6);
  // Each of these changes nothing on these bytes, so no copy is made: truncating past the length,
  // trimming absent spaces, deleting past the end, padding to less than the length, and lowering
  // bytes that are already lower case.
  same.Truncate(9);
  same.TrimLeft(' ');
  same.Delete(7, 1);
  same.PadRight(3, '.');
  Str lower = Str::Borrow(bytes + 1, 4, 5);
  lower.MakeLower();
  EXPECT_EQ(same.GetChars(), bytes);
  EXPECT_EQ(lower.GetChars(), bytes + 1);

  using Edit = void (*)(Str&);
  struct Case {
    Edit edit;
    const char* text;
    int32_t capacity;
  } cases[] = {
      {[](Str& s) { s.Trim(' '); }, "Ab c", 31},
      {[](Str& s) { s.TrimLeftAny("A"); }, "b c ", 31},
      {[](Str& s) { s.Truncate(1); }, "A", 31},
      {[](Str& s) { s.Delete(0, 3); }, "c ", 31},
      {[](Str& s) { s.MakeLower(); }, "ab c ", 31},
      {[](Str& s) { s.At(0) = 'x'; }, "xb c ", 31},
      {[](Str& s) { s += 'd'; }, "Ab c d", 31},
      {[](Str& s) { s += Str(std::string(40, 'z').c_str()); }, nullptr, 125},
      {[](Str& s) { s += s; }, "Ab c Ab c ", 31},
      {[](Str& s) { s.Append(s.GetChars() + 3, 2); }, "Ab c c ", 31},
      {[](Str& s) { s = "xy"; }, "xy", 31},
      {[](Str& s) { s = static_cast<const char*>(nullptr); }, "", 31},
      {[](Str& s) { s = Str::Borrow("q", 1, 2); }, "q", 31},
      {[](Str& s) { s.PadLeft(7, '0'); }, "00Ab c ", 38},
      {[](Str& s) { s.PadRight(7, '.'); }, "Ab c ..", 31},
      {[](Str& s) { (void)s.CutLeft(2); }, " c ", 31},
  };
  // Each case starts from a fresh borrow that reports 31, edits it, then checks that the outside
  // bytes are unchanged and that s owns a buffer of the listed capacity.
  for (const Case& c : cases) {
    Str s = Str::Borrow(bytes, 5, 31);
    c.edit(s);
    EXPECT_STREQ(bytes, "Ab c ");
    EXPECT_NE(s.GetChars(), bytes);
    if (c.text != nullptr) {
      EXPECT_EQ(S(s), c.text);
    }
    EXPECT_EQ(s.GetCapacity(), c.capacity) << S(s);
  }

  // A borrowed text that must grow grows from the capacity it reports.
  Str tight = Str::Borrow(bytes, 5, 6);
  tight += 'x';
  EXPECT_EQ(S(tight), "Ab c x");
  // Growth starts from the reported capacity of 6: 6 * 4 + 1 = 25.
  EXPECT_EQ(tight.GetCapacity(), 25);
}

}  // namespace
