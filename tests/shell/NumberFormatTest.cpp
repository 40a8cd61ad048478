// Tests of the label number formats: half-away-from-zero rounding, '.' separator, special values,
// and the whole-number parser's errors.
#include "shell/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct FormatCase {
  float value;
  std::string f0;
  std::string f1;
};

TEST(NumberFormatTest, FixedFormatsRoundHalfAwayFromZero) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<FormatCase> cases = {
      {0.0f, "0", "0.0"},
      {522.6f, "523", "522.6"},
      {2.5f, "3", "2.5"},
      {3.5f, "4", "3.5"},
      {0.5f, "1", "0.5"},
      {1.234f, "1", "1.2"},
      {0.25f, "0", "0.3"},  // an exact tie in one decimal goes up
      {0.05f, "0", "0.1"},  // 0.05f is a little above 0.05
      {1.15f, "1", "1.1"},  // 1.15f is a little below 1.15
      {999.6f, "1000", "999.6"},
      {999.96f, "1000", "1000.0"},
      {1500.0f, "1500", "1500.0"},
      {16777216.0f, "16777216", "16777216.0"},
      {1e17f, "99999998430674944", "99999998430674944.0"},          // digits through integers
      {1e20f, "100000002004087734272", "100000002004087734272.0"},  // too big for them: printf
      {-2.5f, "-3", "-2.5"},
      {-522.6f, "-523", "-522.6"},
      {-1.25f, "-1", "-1.3"},
      {-0.4f, "0", "-0.4"},  // rounds to zero: no minus sign
      {-0.04f, "0", "0.0"},
      {std::nanf(""), "NaN", "NaN"},
      {inf, "Infinity", "Infinity"},
      {-inf, "-Infinity", "-Infinity"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.f1);
    EXPECT_EQ(NumberFormat::F0(c.value), c.f0);
    EXPECT_EQ(NumberFormat::F1(c.value), c.f1);
  }
}

TEST(NumberFormatTest, PlainAndParseWholeNumberRoundTrip) {
  for (int value : {0, 7, 10, -3, 1000000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(NumberFormat::Plain(value), std::to_string(value));
    EXPECT_EQ(NumberFormat::ParseWholeNumber(NumberFormat::Plain(value)), value);
  }
  EXPECT_EQ(NumberFormat::ParseWholeNumber("007"), 7);
}

TEST(NumberFormatTest, ParseWholeNumberRejectsAnythingButDigits) {
  for (const std::string text : {"", "-", "+5", " 5", "5 ", "1.5", "1,000", "12k", "abc", "--1", "2147483648",
                                 "-2147483649", "99999999999999999999"}) {
    SCOPED_TRACE(text);
    try {
      NumberFormat::ParseWholeNumber(text);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + text + "\""), std::string::npos) << e.what();
    }
  }
}

}  // namespace
