#include "text/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::string Printf(const char* format, double value) {
  char buffer[512];
  snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// The quick conversions give printf's text byte for byte: rounding of
// halves and near-halves, negative zero, values that round to zero, the
// largest values, and precisions of one and two digits.
TEST(FormatTest, NumbersAsPrintfWritesThem) {
  const char* formats[] = {"%.0f", "%.1f", "%.3f", "%.5f", "%.6f", "%.12f", "Sf:%.6f", "x%.3fy"};
  const double specials[] = {0.0,     -0.0,    0.5,      1.5,    2.5,      -0.5,        0.125,
                             0.0005,  -0.0004, 1.0005,   2.675,  1e-300,   -1e-7,       123456.5,
                             1e15,    1e22,    1.7e308,  -1e308, 4.9e-324, 3512054.886, 99.99995,
                             0.99995, 9.9995,  -9.99995, 1e-5,   5e-6,     360.0,       1e100};
  for (const char* format : formats) {
    for (double value : specials) {
      EXPECT_EQ(std::string(Format(format, value).GetChars()), Printf(format, value))
          << format << " " << value;
    }
    unsigned long long bits = 0x3FF0000000000000ull;
    for (int i = 0; i < 10000; ++i) {
      bits = bits * 6364136223846793005ull + 1442695040888963407ull;
      double value;
      static_assert(sizeof value == sizeof bits, "double is 64 bits");
      memcpy(&value, &bits, sizeof value);
      if (!std::isfinite(value)) continue;
      if (i % 2) value = std::fmod(value, 1e7);  // most field values are small
      ASSERT_EQ(std::string(Format(format, value).GetChars()), Printf(format, value))
          << format << " " << value;
    }
  }
}

// Values on and near the halfway points, where rounding is decided: exact
// binary halves (printf rounds them to even), decimal fractions that lie
// just below or above a half, and field values of every size.
TEST(FormatTest, RoundingAtHalvesAsPrintfDoes) {
  const char* formats[] = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f", "%.5f", "%.6f", "%.9f"};
  unsigned long long state = 12345;
  auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 11;
  };
  for (const char* format : formats) {
    for (int k = -2000; k <= 2000; ++k) {
      for (double denominator : {2.0, 4.0, 8.0, 16.0, 32.0, 1024.0}) {
        double value = (k + 0.5) / denominator;
        ASSERT_EQ(std::string(Format(format, value).GetChars()), Printf(format, value))
            << format << " " << value;
      }
    }
    for (int i = 0; i < 20000; ++i) {
      // A decimal of up to 13 digits with 0 to 9 of them after the point,
      // often ending in 5.
      double digits = static_cast<double>(next() % 10000000000000ull);
      if (i % 2) digits = std::floor(digits / 10) * 10 + 5;
      double value = digits / std::pow(10.0, static_cast<double>(next() % 10));
      if (i % 3 == 0) value = -value;
      ASSERT_EQ(std::string(Format(format, value).GetChars()), Printf(format, value))
          << format << " " << value;
    }
  }
}

// Everything else -- other conversions, widths, results too long for the
// quick path -- goes to printf itself.
TEST(FormatTest, OtherFormats) {
  EXPECT_STREQ(Format("%d%d%d%d", 1, 2, 3, -4).GetChars(), "123-4");
  EXPECT_STREQ(Format("Instrument: %s", "T7").GetChars(), "Instrument: T7");
  EXPECT_STREQ(Format("%5.1f|%-4d|%x|%%", 2.25, 7, 255).GetChars(), "  2.2|7   |ff|%");
  std::string long_text(700, 'n');
  EXPECT_EQ(std::string(Format("a%sb", long_text.c_str()).GetChars()), "a" + long_text + "b");
  EXPECT_EQ(std::string(Format("%.99f", 1e308).GetChars()), Printf("%.99f", 1e308));
  // A Str built from the text: 30 bytes of slack.
  EXPECT_EQ(Format("%.3f", 1.0).GetCapacity(), 36);
  EXPECT_EQ(Format("%s", long_text.c_str()).GetCapacity(), 731);
}

// Widths and the default precision of "%f" take the quick way too.
TEST(FormatTest, WidthsAndDefaultPrecision) {
  const char* formats[] = {"%f", "%14.6f", "%3.1f", "%12f", "%.12f", "%300.1f"};
  for (const char* format : formats) {
    for (double value : {0.0, -0.0, 2.5, -1234.5678, 1e300, 0.125}) {
      EXPECT_EQ(std::string(Format(format, value).GetChars()), Printf(format, value))
          << format << " " << value;
    }
  }
}

TEST(FormatTest, FixedIntoABuffer) {
  char buffer[32];
  char* end = FormatFixed(-2.5, 3, buffer, buffer + sizeof buffer);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(std::string(buffer, end), "-2.500");
  end = FormatFixed(0.125, 2, buffer, buffer + sizeof buffer);  // a tie: printf's rounding
  EXPECT_EQ(std::string(buffer, end), Printf("%.2f", 0.125));
  // "100000000000000000000.000": 25 bytes.
  EXPECT_NE(FormatFixed(1e20, 3, buffer, buffer + 25), nullptr);
  EXPECT_EQ(FormatFixed(1e20, 3, buffer, buffer + 24), nullptr);
  EXPECT_EQ(FormatFixed(2.5, 3, buffer, buffer + 4), nullptr);  // the quick way, too short
  EXPECT_EQ(FormatFixed(1.0, -1, buffer, buffer + sizeof buffer), nullptr);
}

// Right-aligned in a width, as "%*.*f" does, on the quick and the exact way.
TEST(FormatTest, FixedInAWidth) {
  char buffer[32];
  struct Case {
    double value;
    int precision;
    size_t width;
    const char* text;
  };
  const Case cases[] = {
      {-2.5, 3, 14, "        -2.500"},
      {0.125, 2, 6, "  0.12"},                    // a tie: the exact way
      {123456.5, 0, 3, "123456"},                 // wider than the width
      {1e20, 1, 24, " 100000000000000000000.0"},  // the exact way
  };
  for (const Case& c : cases) {
    char* end = FormatFixed(c.value, c.precision, buffer, buffer + sizeof buffer, c.width);
    ASSERT_NE(end, nullptr) << c.text;
    EXPECT_EQ(std::string(buffer, end), c.text);
  }
  // The padding counts: "        -2.500" needs 14 bytes.
  EXPECT_EQ(FormatFixed(-2.5, 3, buffer, buffer + 13, 14), nullptr);
  EXPECT_EQ(FormatFixed(1e20, 1, buffer, buffer + 24, 25), nullptr);
}

// Infinities and NaNs as glibc writes them, the sign of a NaN included, on
// every platform (MinGW's printf would drop it).
TEST(FormatTest, NotFinite) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{inf, "inf"}, {-inf, "-inf"}, {nan, "nan"}, {-nan, "-nan"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(Format("%.3f", c.value).GetChars(), c.text);
    EXPECT_STREQ(Format("<%.0f>", c.value).GetChars(), (std::string("<") + c.text + ">").c_str());
    EXPECT_STREQ(Format("%f", c.value).GetChars(), c.text);
    EXPECT_EQ(std::string(Format("%c%%%.1f", 'x', c.value).GetChars()), std::string("x%") + c.text);
    EXPECT_EQ(std::string(Format("%6f|%12.4f", c.value, c.value).GetChars()),
              std::string(6 - strlen(c.text), ' ') + c.text + "|" +
                  std::string(12 - strlen(c.text), ' ') + c.text);
    Str out;
    FormatTo(&out, "%.6f", c.value);
    EXPECT_STREQ(out.GetChars(), c.text);
    char buffer[16];
    char* end = FormatFixed(c.value, 4, buffer, buffer + sizeof buffer, 14);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(std::string(buffer, end), std::string(14 - strlen(c.text), ' ') + c.text);
    EXPECT_EQ(FormatFixed(c.value, 4, buffer, buffer + strlen(c.text) - 1), nullptr);
#if defined(__GLIBC__)
    EXPECT_EQ(std::string(Format("%.2f", c.value).GetChars()), Printf("%.2f", c.value));
#endif
  }
}

TEST(FormatTest, FormatToReusesItsStr) {
  Str out;
  FormatTo(&out, "%.3f", 2.5);
  EXPECT_STREQ(out.GetChars(), "2.500");
  EXPECT_EQ(out.GetCapacity(), 31);
  FormatTo(&out, "%s-%d", "ab", 12);
  EXPECT_STREQ(out.GetChars(), "ab-12");
  FormatTo(&out, "%5d", 3);
  EXPECT_STREQ(out.GetChars(), "    3");
  std::string long_text(300, 'q');
  FormatTo(&out, "%s", long_text.c_str());
  EXPECT_EQ(std::string(out.GetChars()), long_text);
  EXPECT_EQ(out.GetCapacity(), 497);  // grown from 31 by fours
}

}  // namespace
