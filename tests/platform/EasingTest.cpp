// Tests for the easing curves (platform/Easing): endpoints, known values, monotonic shapes, names.
#include "platform/Easing.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::Ease;

// The ends are compared exactly, not within a tolerance, so a finished curve lands on its target
// value. Input outside 0 to 1 is clamped first, and NaN counts as 0.
TEST(EasingTest, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (Ease ease : engine::kAllEases) {
    const std::string name = engine::EaseName(ease);
    EXPECT_EQ(engine::Evaluate(ease, 0.0f), 0.0f) << name;
    EXPECT_EQ(engine::Evaluate(ease, 1.0f), 1.0f) << name;
    EXPECT_EQ(engine::Evaluate(ease, -2.0f), 0.0f) << name << " clamps below";
    EXPECT_EQ(engine::Evaluate(ease, 5.0f), 1.0f) << name << " clamps above";
    EXPECT_EQ(engine::Evaluate(ease, std::numeric_limits<float>::quiet_NaN()), 0.0f) << name;
    for (int step = 1; step < 100; ++step) {
      // Only finiteness is asked between the ends, since some curves leave the 0 to 1 range:
      // InBack gives about -0.088 at 0.5.
      EXPECT_TRUE(std::isfinite(engine::Evaluate(ease, step / 100.0f))) << name;
    }
  }
}

TEST(EasingTest, KnownValues) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // The values follow from the usual formulas. InOutQuad at 0.25 is 2 × 0.25² = 0.125, InExpo at
  // 0.5 is 2^(10 × 0.5 - 10) = 2^-5 = 0.03125, and InBounce at 0.5 is 1 - OutBounce(0.5) = 1 -
  // 0.765625 = 0.234375.
  const std::vector<Case> cases = {
      {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InCubic, 0.5f, 0.125f},     {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.5f, 0.5f},      {Ease::InQuart, 0.5f, 0.0625f},    {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::OutSine, 0.5f, 0.70710678f},  {Ease::InSine, 0.5f, 0.29289322f}, {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},   {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},   {Ease::InOutBounce, 0.5f, 0.5f},   {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::OutElastic, 0.5f, 1.015625f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.expected, 1e-5f) << engine::EaseName(c.ease) << " at " << c.t;
  }
}

TEST(EasingTest, MonotonicCurvesNeverGoBack) {
  // Back, Bounce and Elastic are left out: they overshoot or turn back by design.
  const std::vector<Ease> monotonic = {
      Ease::Linear,     Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InQuad,  Ease::OutQuad,
      Ease::InOutQuad,  Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart, Ease::OutQuart,
      Ease::InOutQuart, Ease::InExpo,  Ease::OutExpo,  Ease::InOutExpo,
  };
  for (Ease ease : monotonic) {
    float previous = 0.0f;
    for (int step = 1; step <= 1000; ++step) {
      const float value = engine::Evaluate(ease, step / 1000.0f);
      // Equal neighbours are allowed, because flat stretches of a curve can round to the same
      // float. Starting from 0 also rules out a negative first value.
      ASSERT_GE(value, previous) << engine::EaseName(ease) << " at step " << step;
      ASSERT_LE(value, 1.0f) << engine::EaseName(ease);
      previous = value;
    }
  }
}

// Comparing bits is stricter than ==: it tells -0 from +0, and it lets a NaN match an identical
// NaN. memcpy is the well-defined way to read them.
std::uint32_t Bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

TEST(EasingTest, EveryEntryPointGivesTheSameBits) {
  // The per-curve functions and EvaluateUpToOne (the tween loop's) share Evaluate's formulas; the
  // ends, the floats next to them, -0 and NaN included.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> ts = {-1.0f, -0.0f,
                           0.0f,  std::numeric_limits<float>::denorm_min(),
                           1e-6f, std::nextafter(1.0f, 0.0f),
                           1.0f,  std::nextafter(1.0f, 2.0f),
                           2.0f,  nan};
  // The small offset moves the samples off round binary fractions such as 0.5, where differently
  // rounded formulas could agree by luck. The last one, 255/256 + 0.0001, is about 0.9962 and so
  // still below 1.
  for (int step = 1; step < 256; ++step) ts.push_back(step / 256.0f + 1e-4f);
  const std::vector<std::pair<Ease, float (*)(float)>> curves = {
      {Ease::Linear, engine::EaseLinear},         {Ease::InSine, engine::EaseInSine},
      {Ease::OutSine, engine::EaseOutSine},       {Ease::InOutSine, engine::EaseInOutSine},
      {Ease::InQuad, engine::EaseInQuad},         {Ease::OutQuad, engine::EaseOutQuad},
      {Ease::InOutQuad, engine::EaseInOutQuad},   {Ease::InCubic, engine::EaseInCubic},
      {Ease::OutCubic, engine::EaseOutCubic},     {Ease::InOutCubic, engine::EaseInOutCubic},
      {Ease::InQuart, engine::EaseInQuart},       {Ease::OutQuart, engine::EaseOutQuart},
      {Ease::InOutQuart, engine::EaseInOutQuart}, {Ease::InExpo, engine::EaseInExpo},
      {Ease::OutExpo, engine::EaseOutExpo},       {Ease::InOutExpo, engine::EaseInOutExpo},
      {Ease::InBack, engine::EaseInBack},         {Ease::OutBack, engine::EaseOutBack},
      {Ease::InOutBack, engine::EaseInOutBack},   {Ease::OutBounce, engine::EaseOutBounce},
      {Ease::InBounce, engine::EaseInBounce},     {Ease::InOutBounce, engine::EaseInOutBounce},
      {Ease::InElastic, engine::EaseInElastic},   {Ease::OutElastic, engine::EaseOutElastic},
  };
  // A curve added to kAllEases but not to this table stops the test here instead of going
  // unchecked.
  ASSERT_EQ(curves.size(), engine::kAllEases.size());
  for (const auto& [ease, curve] : curves) {
    for (float t : ts) {
      const std::uint32_t expected = Bits(engine::Evaluate(ease, t));
      ASSERT_EQ(Bits(curve(t)), expected) << engine::EaseName(ease) << " at " << t;
      // NaN > 1 is false, so NaN still goes on to EvaluateUpToOne; only 2 and the float just above
      // 1 are skipped.
      if (t > 1.0f) continue;  // beyond what EvaluateUpToOne takes
      ASSERT_EQ(Bits(engine::EvaluateUpToOne(ease, t)), expected) << engine::EaseName(ease) << " at " << t;
    }
  }
}

TEST(EasingTest, NamesRoundTrip) {
  for (Ease ease : engine::kAllEases) {
    const auto parsed = engine::EaseFromName(engine::EaseName(ease));
    // Has to stop the test on failure, since the next line dereferences the optional.
    ASSERT_TRUE(parsed.has_value()) << engine::EaseName(ease);
    EXPECT_EQ(*parsed, ease);
  }
  EXPECT_STREQ(engine::EaseName(Ease::InOutBounce), "InOutBounce");
  EXPECT_STREQ(engine::EaseName(static_cast<Ease>(999)), "Unknown");
  // Names are matched with their case: "OutQuad" is a curve, "outquad" is not.
  EXPECT_FALSE(engine::EaseFromName("outquad").has_value());
  // A value outside the enum falls back to the linear curve, so 0.4 comes back unchanged.
  EXPECT_EQ(engine::Evaluate(static_cast<Ease>(999), 0.4f), 0.4f);
}

}  // namespace
