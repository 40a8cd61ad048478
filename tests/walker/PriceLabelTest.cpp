// Tests of the zones' price texts: whole parts and shortest plain decimals.
#include <gtest/gtest.h>

#include <limits>

#include "walker/PriceLabel.h"

namespace {

// The fraction is cut, never rounded: 999999.9 stays 999999. A result of zero loses its minus
// sign, as with -0.4, and 3e9 lies beyond a 32-bit int, so the range must be wider than that.
TEST(PriceLabelTest, WholeTruncatesTowardZero) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {{150.75f, "150"}, {150, "150"},          {0.4f, "0"},         {-0.4f, "0"},
                        {-2.5f, "-2"},    {999999.9f, "999999"}, {3e9f, "3000000000"}};
  for (const Case& c : cases) EXPECT_EQ(PriceLabel::Whole(c.value), c.text) << c.value;
}

// The text has just enough digits to read back as the same float: 0.1f needs one, a third needs
// eight. Large values get no exponent, and negative zero prints without its sign.
TEST(PriceLabelTest, GeneralIsTheShortestPlainDecimalThatReadsBack) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {{20, "20"},        {0.5f, "0.5"},   {19.5f, "19.5"},   {13, "13"},
                        {0.35f, "0.35"},   {9.75f, "9.75"}, {0, "0"},          {-0.0f, "0"},
                        {-3.25f, "-3.25"}, {0.1f, "0.1"},   {1e6f, "1000000"}, {1.0f / 3.0f, "0.33333334"}};
  for (const Case& c : cases) EXPECT_EQ(PriceLabel::General(c.value), c.text) << c.value;
}

// Infinity and NaN have no digits to print, so each needs its own word; one is tried through each
// function.
TEST(PriceLabelTest, SpecialValuesAreWrittenOutNotLeftToPrintf) {
  EXPECT_EQ(PriceLabel::General(std::numeric_limits<float>::infinity()), "Infinity");
  EXPECT_EQ(PriceLabel::Whole(std::numeric_limits<float>::quiet_NaN()), "NaN");
}

}  // namespace
