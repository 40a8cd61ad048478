// Tests for the tween lanes: whichever branch the build has (SSE lanes, or the plain twin in the
// SIMD-off build), every operation gives glm's bits, on fixed-seed random values and the edges
// (zero, NaN, signed zeros, infinities).
#include "platform/TweenLanes.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/MathUtil.h"

namespace {

using namespace engine::tweenlanes;

// Compares bytes, not values: 0.0f and -0.0f count as different, while a NaN matches a NaN of the
// same payload, which == would deny.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Random floats of every size and sign, and a few quaternions of every length.
struct Draw {
  std::mt19937 rng{20240517u};
  float Any() {
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-20, 20);
    // The power of two spreads magnitudes from far below one up to 2^20, so terms in one sum
    // differ widely and a changed order of operations shows in the rounding.
    return std::ldexp(mantissa(rng), exponent(rng));
  }
  glm::quat Quat() { return glm::quat(Any(), Any(), Any(), Any()); }
  // Any() stays within 2^20 in size, so the factor lies between about 0.895 and 1.105, and is
  // often so close to 1 that it rounds to it.
  glm::quat NearUnit() { return glm::normalize(Quat()) * (1.0f + Any() * 1e-7f); }
};

TEST(TweenLanesTest, QuaternionSumsProductsAndNormsHaveGlmsBits) {
  Draw draw;
  std::vector<glm::quat> quats = {glm::quat(0, 0, 0, 0), glm::quat(1, 0, 0, 0), glm::quat(-0.0f, 0, -0.0f, 0),
                                  glm::quat(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0)};
  for (int i = 0; i < 2000; ++i) quats.push_back(draw.Quat());
  for (const glm::quat& q : quats) {
    const glm::quat p = draw.Quat();
    const float s = draw.Any(), t = draw.Any();
    SCOPED_TRACE(testing::Message() << q.x << " " << q.y << " " << q.z << " " << q.w);
    EXPECT_TRUE(SameBits(ToGlm(Load(q)), q));
    EXPECT_TRUE(SameBits(Length(Load(q)), glm::length(q)));
    EXPECT_TRUE(SameBits(ToGlm(Scaled(Load(q), s) + Scaled(Load(p), t)), q * s + p * t));
    const glm::quat n = ToGlm(Normalized(Load(q))), expected = glm::normalize(q);
    // A NaN's sign and payload may depend on the order of the operations, so two NaN results pass
    // without equal bits.
    EXPECT_TRUE(SameBits(n, expected) || (std::isnan(n.w) && std::isnan(expected.w)));
    // Lanes run x, y, z, w, though glm's four-float quat constructor takes w first; a swapped lane
    // would show here.
    alignas(16) const float lanes[4] = {q.x, q.y, q.z, q.w};
    EXPECT_TRUE(SameBits(ToGlm(Load(lanes)), q));
  }
  // Renormalized is tried on near-unit input alone, unlike Normalized above, which also gets zero
  // and very long quaternions.
  for (int i = 0; i < 2000; ++i) {
    const glm::quat q = draw.NearUnit();
    EXPECT_TRUE(SameBits(ToGlm(Renormalized(Load(q))), glm::normalize(q)));
  }
}

TEST(TweenLanesTest, ClampAndLerpHaveThePlainBits) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> values = {0.0f,       -0.0f,   1.0f, -1.0f, 0.5f,
                               1.0000001f, -1e-30f, inf,  -inf,  std::numeric_limits<float>::quiet_NaN()};
  Draw draw;
  for (int i = 0; i < 2000; ++i) values.push_back(draw.Any());
  for (float v : values) {
    const float clamped = ClampUnit(v), plain = engine::math::Clamp01(v);
    EXPECT_TRUE(SameBits(clamped, plain) || (std::isnan(clamped) && std::isnan(plain))) << v;
  }
  for (int i = 0; i < 2000; ++i) {
    const glm::vec3 a(draw.Any(), draw.Any(), draw.Any()), b(draw.Any(), draw.Any(), draw.Any());
    const float t = draw.Any();
    // LerpFree takes the span, not the end point. Its t is not held to 0..1: the draws here reach
    // far outside that range on both sides.
    const glm::vec3 span = b - a;
    alignas(16) const float from[4] = {a.x, a.y, a.z, 0.0f};
    alignas(16) const float spans[4] = {span.x, span.y, span.z, 0.0f};
    EXPECT_TRUE(SameBits(LerpFree(from, spans, t), a + (b - a) * t)) << i;
  }
}

}  // namespace
