// Tests for the engine's seedable random source (platform/Random): golden sequences and range mapping.
#include "platform/Random.h"

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::Random;

// Reference PCG32 outputs for this generator's stream. A change here changes every seeded game.
TEST(RandomTest, GoldenSequences) {
  struct Case {
    std::uint64_t seed;
    std::array<std::uint32_t, 4> outputs;
  };
  const std::vector<Case> cases = {
      {1, {0x54352d7fu, 0x6ac20236u, 0x0768dd4cu, 0x75560a43u}},
      {12345, {0x5421840fu, 0xbca9019bu, 0xc8519e77u, 0x9105380bu}},
  };
  for (const Case& c : cases) {
    Random random(c.seed);
    // The order matters: each call advances the generator, so one missing or extra draw shifts all
    // later outputs.
    for (std::uint32_t expected : c.outputs) EXPECT_EQ(random.NextUInt(), expected) << "seed " << c.seed;
  }
  // Read before any draw, so this pins the seeding step on its own.
  EXPECT_EQ(Random(1).State(), 0x725ae23ed14fec5fULL);
  EXPECT_EQ(Random().State(), Random(1).State());
  // Value keeps the top 24 bits: 0x54352d7f >> 8 = 0x54352d.
  EXPECT_EQ(Random(1).Value(), static_cast<float>(0x54352d) / 16777215.0f);
}

TEST(RandomTest, SeedRestartsAndStateResumes) {
  Random a(99);
  std::vector<std::uint32_t> first;
  for (int i = 0; i < 10; ++i) first.push_back(a.NextUInt());
  a.Seed(99);
  for (std::uint32_t expected : first) EXPECT_EQ(a.NextUInt(), expected);

  Random b(7);
  // One draw moves the state away from its seeded start, so the saved value lies in mid-sequence.
  b.Range(0, 100);
  const std::uint64_t saved = b.State();
  const float next = b.Value();
  // Seeded differently from b on purpose: the values can match only if SetState replaces
  // everything the seed set up.
  Random c(12345);
  c.SetState(saved);
  EXPECT_EQ(c.Value(), next);

  EXPECT_NE(Random(1).NextUInt(), Random(2).NextUInt());
}

TEST(RandomTest, IntRangeStaysInBoundsAndHitsEveryValue) {
  struct Case {
    int min;
    int max;
  };
  for (const Case c : {Case{0, 5}, Case{-3, 3}, Case{10, 11}, Case{-7, -2}}) {
    Random random(42);
    // One slot per value, with max excluded: for {-3, 3} there are six, and -3 lands in slot 0, 2
    // in slot 5.
    std::vector<int> hits(static_cast<std::size_t>(c.max - c.min), 0);
    for (int i = 0; i < 2000; ++i) {
      const int value = random.Range(c.min, c.max);
      ASSERT_GE(value, c.min);
      ASSERT_LT(value, c.max);
      ++hits.at(static_cast<std::size_t>(value - c.min));
    }
    for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_GT(hits[i], 0) << "never drew " << c.min + int(i);
  }
  // This span is 2^32 - 1, too wide for an int, so max - min in int arithmetic would overflow.
  // Only the upper bound needs a check, as no int lies below INT_MIN.
  Random wide(3);
  for (int i = 0; i < 1000; ++i) {
    const int value = wide.Range(INT_MIN, INT_MAX);
    ASSERT_LT(value, INT_MAX);
  }
}

TEST(RandomTest, EmptyIntRangeReturnsMinWithoutDrawing) {
  Random random(5);
  const std::uint64_t before = random.State();
  EXPECT_EQ(random.Range(4, 4), 4);
  EXPECT_EQ(random.Range(9, 3), 9);
  // Neither call may use up a draw, or an empty range would shift every later number of a seeded
  // run.
  EXPECT_EQ(random.State(), before);
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
  Random random(8);
  double sum = 0;
  for (int i = 0; i < 10000; ++i) {
    const float value = random.Value();
    ASSERT_GE(value, 0.0f);
    // 1.0 itself is allowed: the top 24 bits are divided by 16777215, their largest value.
    ASSERT_LE(value, 1.0f);
    sum += value;
    const float ranged = random.Range(2.5f, 7.5f);
    ASSERT_GE(ranged, 2.5f);
    ASSERT_LE(ranged, 7.5f);
    const float reversed = random.Range(1.0f, -1.0f);
    ASSERT_GE(reversed, -1.0f);
    ASSERT_LE(reversed, 1.0f);
  }
  // The mean of 10000 even draws strays by about 0.003, so 0.02 leaves ample room, and the fixed
  // seed makes the result repeatable.
  EXPECT_NEAR(sum / 10000.0, 0.5, 0.02);
  EXPECT_EQ(random.Range(3.25f, 3.25f), 3.25f);
  // The span is 6.0e38, above the float maximum of about 3.4e38, so max - min in float would
  // already be infinite.
  const float huge = random.Range(-3.0e38f, 3.0e38f);  // no overflow to infinity
  EXPECT_GE(huge, -3.0e38f);
  EXPECT_LE(huge, 3.0e38f);
}

}  // namespace
