/*
 * Checks the number readers against the C library. ReadDouble must match atof, ParseDouble must
 * match strtod in both value bits and end position, and the Scan functions must match sscanf's
 * return codes. ParseInteger and ParseDouble return the position after the number, so reads can be
 * chained.
 */
#include "text/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Text with no number gives 0.0. Incomplete exponents ("1e", "1e+") and hex prefixes with no
// digits stop before the unfinished part, and a comma ends the number.
TEST(NumbersTest, ReadDoubleFollowsAtof) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"", 0.0},
      {"abc", 0.0},
      {"12.5", 12.5},
      {"  -0.25xyz", -0.25},
      {"+3", 3.0},
      {"1e3", 1000.0},
      {"1e", 1.0},
      {"1e+", 1.0},
      {".5", 0.5},
      {"5.", 5.0},
      {".", 0.0},
      {"-", 0.0},
      {"0x1p3", 8.0},
      {"0X1.8P1", 3.0},
      {"0x", 0.0},
      {"0xg", 0.0},
      {"1e308", 1e308},
      {"-1e308", -1e308},
      {"1e309", inf},
      {"-1e309", -inf},
      {"1e-400", 0.0},
      {"inf", inf},
      {"-Infinity", -inf},
      {"INFx", inf},
      {"\t\n 7", 7.0},
      {"1,5", 1.0},
      {"4.9e-324", 4.9e-324},
      {"0.000000000000000000000000000001e330", 1e300},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDouble(c.text), c.value) << c.text;
  EXPECT_TRUE(std::isnan(ReadDouble("nan")));
  EXPECT_TRUE(std::isnan(ReadDouble("-NaN(123)")));
  // 500 nines overflow to infinity, a 1 after 500 zeros underflows to 0, and 301 integer digits
  // still round to 1e300.
  EXPECT_EQ(ReadDouble((std::string(500, '9') + ".5").c_str()), inf);
  EXPECT_EQ(ReadDouble(("0." + std::string(500, '0') + "1").c_str()), 0.0);
  EXPECT_EQ(ReadDouble(("1" + std::string(300, '0')).c_str()), 1e300);
}

// Every number reads to the correctly rounded double, as strtod reads it:
// short decimals the quick way, long ones, large powers and halfway cases
// through the exact conversion.
TEST(NumbersTest, DecimalsReadToTheNearestDouble) {
  // These are hard cases for rounding: neighbours of 2 to the 53rd, 1e23 (which has no exact
  // double), numbers beside the largest and smallest normal doubles, and the smallest subnormal.
  const char* texts[] = {"9007199254740991",
                         "9007199254740992",
                         "9007199254740993",
                         "0.1",
                         "2.675",
                         "3512054.886",
                         "1e22",
                         "1e23",
                         "123456789012345e-22",
                         "123456789012345e-23",
                         "0.30000000000000004",
                         "1.7976931348623157e308",
                         "2.2250738585072014e-308",
                         "00000.000001000",
                         "5e-324"};
  for (const char* text : texts) EXPECT_EQ(ReadDouble(text), strtod(text, nullptr)) << text;
  unsigned long long state = 99;
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // Each text gets up to 17 digits with the point 0 to 18 places from the end. A point at or
    // beyond the digit count is skipped, so the text stays an integer.
    unsigned long long digits = (state >> 12) % 100000000000000000ull;  // up to 17 digits
    int point = static_cast<int>((state >> 5) % 19);
    std::string text = std::to_string(digits);
    if (point < static_cast<int>(text.size())) text.insert(text.size() - point, ".");
    // Every seventh text takes an exponent from -20 to 20, and every odd one is negative.
    if (i % 7 == 0) text += "e" + std::to_string(static_cast<int>(state % 41) - 20);
    if (i % 2) text = "-" + text;
    ASSERT_EQ(ReadDouble(text.c_str()), strtod(text.c_str(), nullptr)) << text;
  }
}

// The quick paths for short decimals give what the C library gives, bit for
// bit (the sign of zero included) and to the same end: every text of up to
// six bytes over digits, point, signs, exponent mark and blank, and long
// random decimals followed by the bytes that end a text in a file.
TEST(NumbersTest, ParseDoubleEndsAndBitsAreStrtods) {
  // value starts at -7.0 so that a reader leaving it untouched is caught. Comparing bytes with
  // memcmp tells -0.0 from 0.0, which EXPECT_EQ would not.
  auto check = [](const std::string& text) {
    const char* s = text.c_str();
    char* end = nullptr;
    double expected = strtod(s, &end);
    double value = -7.0;
    const char* stop = ParseDouble(s, &value);
    // When strtod consumes nothing, ParseDouble must return nullptr instead of an end pointer.
    if (end == s) {
      ASSERT_EQ(stop, nullptr) << '"' << text << '"';
      return;
    }
    ASSERT_EQ(stop, end) << '"' << text << '"';
    ASSERT_EQ(memcmp(&value, &expected, sizeof value), 0) << '"' << text << '"';
  };
  // sizeof counts the closing NUL, so the alphabet has 8 usable bytes. Length 6 alone then gives
  // 8^6 = 262144 texts, and lengths 0 to 6 give 299593 in all.
  const char kAlphabet[] = "059.-+e ";
  std::string text;
  for (size_t length = 0; length <= 6; ++length) {
    text.assign(length, '0');
    std::vector<size_t> at(length, 0);
    for (;;) {
      for (size_t i = 0; i < length; ++i) text[i] = kAlphabet[at[i]];
      check(text);
      // The digits of at count like an odometer in base 8. A carry past the last position means
      // every text of this length has been checked. For length 0, i equals length at once, so only
      // the empty text is checked.
      size_t i = 0;
      while (i < length && ++at[i] == sizeof kAlphabet - 1) at[i++] = 0;
      if (i == length) break;
    }
  }
  // The tails are bytes that follow a number in a file. ".", "..5", "e", "E-" and "x" test that a
  // second point, an unfinished exponent or a letter is left unread.
  const char* tails[] = {"", " ", "<", "\n", ".", "..5", ",5", "e", "E-", "x"};
  unsigned long long state = 7;
  for (int i = 0; i < 300000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    size_t count = 1 + static_cast<size_t>((state >> 20) % 18);
    text.clear();
    if (i % 3 == 1) text += "-";
    if (i % 5 == 2) text += "+";
    if (i % 11 == 3) text = " \t" + text;
    unsigned long long bits = state;
    for (size_t d = 0; d < count; ++d, bits = bits * 2862933555777941757ull + 3037000493ull) {
      text += static_cast<char>('0' + (bits >> 33) % 10);
    }
    // point runs from 0 to count + 2. Only values up to count insert a point, and count itself
    // puts it straight before the first digit.
    size_t point = static_cast<size_t>((state >> 8) % (count + 3));
    if (point <= count) text.insert(text.size() - point, ".");
    text += tails[(state >> 40) % (sizeof tails / sizeof *tails)];
    check(text);
  }
}

// As with sscanf, empty or blank-only text returns -1 and a text with no number returns 0 with the
// target untouched; a successful read returns 1.
TEST(NumbersTest, ScanResultsAreSscanfs) {
  double d = -1.0;
  EXPECT_EQ(ScanDouble("", &d), -1);
  EXPECT_EQ(ScanDouble("  \n", &d), -1);
  EXPECT_EQ(ScanDouble("x1", &d), 0);
  EXPECT_EQ(d, -1.0);  // untouched
  EXPECT_EQ(ScanDouble(" 2.5m", &d), 1);
  EXPECT_EQ(d, 2.5);

  uint32_t u = 7;
  EXPECT_EQ(ScanHex("", &u), -1);
  EXPECT_EQ(ScanHex("zz", &u), 0);
  EXPECT_EQ(u, 7u);
  struct Hex {
    const char* text;
    uint32_t value;
  } hex[] = {{"1A", 26},
             {"10", 16},
             {"0x1f", 31},
             {"0X", 0},
             {"-1", 0xFFFFFFFFu},
             {"00000008", 8},
             {"123456789", 0x23456789u},
             {"ffffffff", 0xFFFFFFFFu},
             {" +a;", 10}};
  for (const Hex& c : hex) {
    EXPECT_EQ(ScanHex(c.text, &u), 1) << c.text;
    EXPECT_EQ(u, c.value) << c.text;
  }

  EXPECT_EQ(ScanUnsigned("70000", &u), 1);
  EXPECT_EQ(u, 70000u);
  // An unsigned read of "-2" wraps as sscanf's %u does.
  EXPECT_EQ(ScanUnsigned("-2", &u), 1);
  EXPECT_EQ(u, 0xFFFFFFFEu);
  int32_t i = 0;
  EXPECT_EQ(ScanInt("-12ab", &i), 1);
  EXPECT_EQ(i, -12);
  EXPECT_EQ(ScanInt("a", &i), 0);
}

TEST(NumbersTest, ChainedReads) {
  // "%d-%d-%d" over a date and time.
  const char* text = "2002-08-23T10:15:00";
  uint32_t year = 0, month = 0, day = 0;
  // ParseInteger returns the position just after the digits. The caller checks the separator there
  // and steps over it before the next read.
  const char* p = ParseInteger(text, 10, &year);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(*p, '-');
  p = ParseInteger(p + 1, 10, &month);
  ASSERT_NE(p, nullptr);
  p = ParseInteger(p + 1, 10, &day);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(year, 2002u);
  EXPECT_EQ(month, 8u);
  EXPECT_EQ(day, 23u);
  EXPECT_STREQ(p, "T10:15:00");

  double d = 0;
  // The returned pointer is where the unread text starts. When no number is found, the result is
  // nullptr.
  EXPECT_STREQ(ParseDouble("1.5e2rest", &d), "rest");
  EXPECT_EQ(d, 150.0);
  EXPECT_EQ(ParseDouble("rest", &d), nullptr);
}

}  // namespace
