// Tests for the easing curves (platform/Easing): endpoints, known values, monotonic shapes, names.
#include "platform/Easing.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::Ease;

TEST(EasingTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease ease : engine::kAllEases) {
        const std::string name = engine::EaseName(ease);
        EXPECT_EQ(engine::Evaluate(ease, 0.0f), 0.0f) << name;
        EXPECT_EQ(engine::Evaluate(ease, 1.0f), 1.0f) << name;
        EXPECT_EQ(engine::Evaluate(ease, -2.0f), 0.0f) << name << " clamps below";
        EXPECT_EQ(engine::Evaluate(ease, 5.0f), 1.0f) << name << " clamps above";
        EXPECT_EQ(engine::Evaluate(ease, std::numeric_limits<float>::quiet_NaN()), 0.0f) << name;
        for (int step = 1; step < 100; ++step) {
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
    const std::vector<Case> cases = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InCubic, 0.5f, 0.125f},     {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.5f, 0.5f},     {Ease::InQuart, 0.5f, 0.0625f},    {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InSine, 0.5f, 0.29289322f}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},     {Ease::OutExpo, 0.5f, 0.96875f},   {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},  {Ease::InOutBounce, 0.5f, 0.5f},   {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.expected, 1e-5f) << engine::EaseName(c.ease) << " at " << c.t;
    }
}

TEST(EasingTest, MonotonicCurvesNeverGoBack) {
    const std::vector<Ease> monotonic = {
        Ease::Linear,  Ease::InSine,     Ease::OutSine,  Ease::InOutSine,  Ease::InQuad, Ease::OutQuad,
        Ease::InOutQuad, Ease::InCubic,  Ease::OutCubic, Ease::InOutCubic, Ease::InQuart, Ease::OutQuart,
        Ease::InOutQuart, Ease::InExpo,  Ease::OutExpo,  Ease::InOutExpo,
    };
    for (Ease ease : monotonic) {
        float previous = 0.0f;
        for (int step = 1; step <= 1000; ++step) {
            const float value = engine::Evaluate(ease, step / 1000.0f);
            ASSERT_GE(value, previous) << engine::EaseName(ease) << " at step " << step;
            ASSERT_LE(value, 1.0f) << engine::EaseName(ease);
            previous = value;
        }
    }
}

TEST(EasingTest, NamesRoundTrip) {
    for (Ease ease : engine::kAllEases) {
        const auto parsed = engine::EaseFromName(engine::EaseName(ease));
        ASSERT_TRUE(parsed.has_value()) << engine::EaseName(ease);
        EXPECT_EQ(*parsed, ease);
    }
    EXPECT_STREQ(engine::EaseName(Ease::InOutBounce), "InOutBounce");
    EXPECT_STREQ(engine::EaseName(static_cast<Ease>(999)), "Unknown");
    EXPECT_FALSE(engine::EaseFromName("outquad").has_value());
    EXPECT_EQ(engine::Evaluate(static_cast<Ease>(999), 0.4f), 0.4f);
}

}  // namespace
