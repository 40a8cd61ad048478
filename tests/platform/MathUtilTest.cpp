// Tests for the engine's angle, rotation, interpolation and smooth-damp helpers (platform/MathUtil).
#include "platform/MathUtil.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace engine::math;

::testing::AssertionResult VecNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
  // The test is inclusive, so a tolerance of 0 asks for equal vectors, and a NaN in either one
  // fails because the comparison is then false.
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Same rotation (q and -q are one rotation), checked by how they move the three axes.
::testing::AssertionResult SameRotation(glm::quat a, glm::quat b, float tolerance = 1e-4f) {
  // A rotation is fixed by where it sends the three axes, so agreement on all of them means the
  // same turn, whatever the signs of the quaternions.
  for (glm::vec3 axis : {kRight, kUp, kForward}) {
    if (glm::length(a * axis - b * axis) > tolerance) {
      const glm::vec3 ra = a * axis;
      const glm::vec3 rb = b * axis;
      return ::testing::AssertionFailure() << "axis maps to (" << ra.x << ", " << ra.y << ", " << ra.z << ") vs ("
                                           << rb.x << ", " << rb.y << ", " << rb.z << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Degrees between two headings the short way round, from 0 to 180. For 359.99 and 0.01 the plain
// gap is 359.98 and the result is 0.02, so a value that lands just across the wrap still counts as
// close.
float AngleDifference(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

TEST(MathUtilTest, EulerFollowsEngineConventions) {
  struct Case {
    glm::vec3 euler;
    glm::vec3 input;
    glm::vec3 expected;
  };
  // The two mixed cases fix the order roll, pitch, yaw. With {90, 90, 0}, pitch takes forward to
  // down and yaw leaves down alone, while yaw first would end at right. With {0, 90, 90}, roll
  // takes up to left and yaw then takes left to forward.
  const std::vector<Case> cases = {
      {{0, 90, 0}, kForward, kRight},                                    // positive yaw turns +z into +x
      {{0, -90, 0}, kForward, -kRight},   {{90, 0, 0}, kForward, -kUp},  // positive pitch looks down
      {{0, 0, 90}, kRight, kUp},                                         // positive roll lifts +x
      {{90, 90, 0}, kForward, -kUp},                                     // pitch applies before yaw
      {{0, 90, 90}, kUp, kForward},                                      // roll applies first
      {{0, 180, 0}, kForward, -kForward},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(VecNear(Euler(c.euler) * c.input, c.expected, 1e-5f))
        << "euler " << c.euler.x << ", " << c.euler.y << ", " << c.euler.z;
  }
  EXPECT_TRUE(SameRotation(AngleAxis(90, kUp), Euler({0, 90, 0})));
  EXPECT_TRUE(SameRotation(AngleAxis(45, {0, 3, 0}), Euler({0, 45, 0})));  // axis need not be unit
  // A zero axis gives no direction to turn about, so the expected result is no turn at all.
  EXPECT_TRUE(SameRotation(AngleAxis(30, glm::vec3(0)), glm::quat(1, 0, 0, 0)));
}

// Bit for bit, except that any two NaNs match: no compiler promises which NaN (sign and payload)
// an operation on a NaN gives, only that it is one.
bool SameBits(glm::quat a, glm::quat b) {
  for (int i = 0; i < 4; ++i) {
    // This has to come before the byte comparison, which would reject two NaNs with different
    // payloads.
    if (std::isnan(a[i]) && std::isnan(b[i])) continue;
    // Comparing bytes tells 0.0 from -0.0, which == would treat as equal.
    if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return false;
  }
  return true;
}

TEST(MathUtilTest, EulerHasTheBitsOfItsThreeAxisTurns) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Besides plain angles these hold negative zeros, a tiny and two huge values, a NaN and an
  // infinity, where a shortcut in the arithmetic would be most likely to show in the bits.
  const std::vector<glm::vec3> angles = {
      {0, 0, 0},       {-0.0f, 0, -0.0f}, {0, 90, 0},    {30, -45, 10},     {-170, 359.5f, 720},
      {1e-30f, 5, -3}, {1e7f, -1e7f, 3},  {nan, 10, 20}, {0, kInfinity, 0},
  };
  for (const glm::vec3 e : angles) {
    // The rightmost factor acts first: roll, then pitch, then yaw. Float products also depend on
    // grouping, so this left-to-right evaluation is part of what Euler has to match.
    const glm::quat expected = AngleAxis(e.y, kUp) * AngleAxis(e.x, kRight) * AngleAxis(e.z, kForward);
    EXPECT_TRUE(SameBits(Euler(e), expected)) << "euler " << e.x << ", " << e.y << ", " << e.z;
  }
}

TEST(MathUtilTest, EulerAnglesRoundTripsIntoZeroTo360) {
  struct Case {
    glm::vec3 input;
    glm::vec3 expected;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0, 0, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{330, 200, 10}, {330, 200, 10}},
      {{10, 359.5f, 359.5f}, {10, 359.5f, 359.5f}},
      {{89, 10, 20}, {89, 10, 20}},
      {{271, 100, 50}, {271, 100, 50}},
      {{-30, -45, -60}, {330, 315, 300}},
      {{0, 720 + 15, 0}, {0, 15, 0}},
      {{120, 0, 0}, {60, 180, 180}},  // pitch past vertical is the same as flipping yaw and roll
  };
  for (const Case& c : cases) {
    const glm::vec3 angles = EulerAngles(Euler(c.input));
    for (int axis = 0; axis < 3; ++axis) {
      // The range is half open: 0 may be returned but 360 may not, so -30 comes back as 330 and
      // 735 as 15.
      EXPECT_GE(angles[axis], 0.0f);
      EXPECT_LT(angles[axis], 360.0f);
      // An expected 0 may come back as a hair under 360, so the gap is measured around the circle.
      EXPECT_LT(AngleDifference(angles[axis], c.expected[axis]), 0.01f)
          << "input " << c.input.x << ", " << c.input.y << ", " << c.input.z << " axis " << axis << " got "
          << angles[axis];
    }
    EXPECT_TRUE(SameRotation(Euler(angles), Euler(c.input)));
  }
}

TEST(MathUtilTest, EulerAnglesAtGimbalLockKeepsTheRotation) {
  // With pitch at 90 or -90 (270 is the same), yaw and roll turn about one vertical line and can't
  // be told apart. The last three inputs sit just off the pole, on both sides of 90 and near -90.
  // Only the rotation is compared, since the angles may differ from the input.
  const std::vector<glm::vec3> inputs = {
      {90, 30, 0}, {90, 30, 20}, {-90, 30, 20}, {270, 200, 100}, {89.99f, 40, 70}, {90.02f, 10, 5}, {-89.97f, 5, 80},
  };
  for (glm::vec3 input : inputs) {
    const glm::vec3 angles = EulerAngles(Euler(input));
    EXPECT_TRUE(SameRotation(Euler(angles), Euler(input), 1e-3f))
        << "input " << input.x << ", " << input.y << ", " << input.z;
    // NaN needs its own check: SameRotation reports a mismatch only when a comparison is true, and
    // comparisons with NaN are false.
    EXPECT_FALSE(std::isnan(angles.x) || std::isnan(angles.y) || std::isnan(angles.z));
  }
  // Looking straight down, a roll of 20 undoes 20 of yaw, so yaw 30 with roll 20 is reported as
  // yaw 10 with roll 0.
  const glm::vec3 locked = EulerAngles(Euler({90, 30, 20}));
  EXPECT_NEAR(locked.x, 90.0f, 0.01f);
  EXPECT_EQ(locked.z, 0.0f);  // roll is folded into yaw
  EXPECT_NEAR(locked.y, 10.0f, 0.01f);
}

TEST(MathUtilTest, LookRotationPointsForwardAndKeepsUp) {
  // Most of these are not unit length, so the function has to normalize its input, and the last
  // one points straight backwards.
  const std::vector<glm::vec3> forwards = {
      {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {0, -1, 1}, {-3, 2, -1}, {0.2f, 0.9f, 0.1f}, {0, 0, -4},
  };
  for (glm::vec3 forward : forwards) {
    const glm::quat q = LookRotation(forward);
    EXPECT_TRUE(VecNear(q * kForward, glm::normalize(forward), 1e-5f));
    EXPECT_NEAR(glm::dot(q * kRight, kUp), 0.0f, 1e-5f) << "no roll: right stays horizontal";
    EXPECT_GT(glm::dot(q * kUp, kUp), 0.0f) << "up stays on the up side";
  }
  EXPECT_TRUE(SameRotation(LookRotation({0, 0, 1}), glm::quat(1, 0, 0, 0)));
  EXPECT_TRUE(SameRotation(LookRotation({1, 0, 0}), Euler({0, 90, 0})));
  EXPECT_TRUE(SameRotation(LookRotation({0, -1, 1}), Euler({45, 0, 0})));
  // An up hint at right angles to forward is met exactly, here by a roll that lays the up axis
  // along +x.
  EXPECT_TRUE(VecNear(LookRotation(kForward, kRight) * kUp, kRight, 1e-5f));
}

TEST(MathUtilTest, LookRotationDegenerateInputsGiveNoNaN) {
  EXPECT_TRUE(SameRotation(LookRotation(glm::vec3(0)), glm::quat(1, 0, 0, 0)));
  // With forward along the up hint, their cross product is zero and gives no right axis. Any roll
  // is accepted here, so just the forward direction is checked.
  for (glm::vec3 forward : {glm::vec3(0, 1, 0), glm::vec3(0, -5, 0)}) {
    const glm::quat q = LookRotation(forward, kUp);
    EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w));
    EXPECT_TRUE(VecNear(q * kForward, glm::normalize(forward), 1e-5f));
  }
  EXPECT_TRUE(VecNear(LookRotation(kForward, glm::vec3(0)) * kForward, kForward, 1e-5f));
}

TEST(MathUtilTest, AngleAndRotateTowards) {
  const glm::quat identity(1, 0, 0, 0);
  const glm::quat yaw90 = Euler({0, 90, 0});
  EXPECT_NEAR(Angle(identity, yaw90), 90.0f, 1e-3f);
  EXPECT_NEAR(Angle(yaw90, -yaw90), 0.0f, 1e-3f);
  EXPECT_NEAR(Angle(identity, Euler({0, 180, 0})), 180.0f, 1e-3f);

  struct Case {
    float maxDelta;
    float expectedYaw;
  };
  // A positive step stops at the target, so 200 still gives 90. A negative one turns away and
  // stops at the opposite rotation, 180 degrees from the target: 90 - 180 = -90.
  for (const Case c : {Case{30, 30}, Case{90, 90}, Case{200, 90}, Case{0, 0}, Case{-30, -30}, Case{-1000, -90}}) {
    const glm::quat turned = RotateTowards(identity, yaw90, c.maxDelta);
    EXPECT_TRUE(SameRotation(turned, Euler({0, c.expectedYaw, 0}))) << "maxDelta " << c.maxDelta;
  }
  // The angle between equal rotations is zero, so a step taken as a share of that angle would
  // divide by zero.
  EXPECT_TRUE(SameRotation(RotateTowards(yaw90, yaw90, 10), yaw90));
}

TEST(MathUtilTest, SlerpClampsAndTakesTheShortWay) {
  const glm::quat a(1, 0, 0, 0);
  const glm::quat b = Euler({0, 90, 0});
  EXPECT_TRUE(SameRotation(Slerp(a, b, 0.5f), Euler({0, 45, 0})));
  EXPECT_TRUE(SameRotation(Slerp(a, -b, 0.5f), Euler({0, 45, 0})));  // not the 225-degree way round
  EXPECT_TRUE(SameRotation(Slerp(a, b, -1.0f), a));
  EXPECT_TRUE(SameRotation(Slerp(a, b, 2.0f), b));
  EXPECT_TRUE(SameRotation(Slerp(b, b, 0.3f), b));
}

TEST(MathUtilTest, ScalarHelpers) {
  struct Case {
    const char* what;
    float actual;
    float expected;
  };
  // Reversed ranges work by signed division: (12 - 20) / (10 - 20) = 0.8. Repeat wraps negatives
  // upwards, -0.5 to 2.5, where fmod would leave -0.5.
  const std::vector<Case> cases = {
      {"Lerp mid", Lerp(2, 4, 0.25f), 2.5f},
      {"Lerp clamps high", Lerp(2, 4, 3), 4},
      {"Lerp clamps low", Lerp(2, 4, -1), 2},
      {"Clamp01", Clamp01(1.5f), 1},
      {"InverseLerp", InverseLerp(10, 20, 15), 0.5f},
      {"InverseLerp reversed", InverseLerp(20, 10, 12), 0.8f},
      {"InverseLerp clamps", InverseLerp(10, 20, 30), 1},
      {"InverseLerp empty range", InverseLerp(5, 5, 7), 0},
      {"MoveTowards step", MoveTowards(0, 10, 3), 3},
      {"MoveTowards down", MoveTowards(10, 0, 3), 7},
      {"MoveTowards arrives", MoveTowards(9, 10, 3), 10},
      {"Repeat", Repeat(7.5f, 3), 1.5f},
      {"Repeat negative", Repeat(-0.5f, 3), 2.5f},
      {"Repeat exact multiple", Repeat(-6, 3), 0},
      {"Repeat zero length", Repeat(5, 0), 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-5f) << c.what;
  EXPECT_TRUE(VecNear(Lerp(glm::vec3(0), glm::vec3(2, 4, 6), 0.5f), {1, 2, 3}, 1e-6f));
  // In float, 3 - 1e-7 rounds to exactly 3, so simply adding the length to a tiny negative would
  // break the rule that the result stays below it.
  EXPECT_LT(Repeat(-1e-7f, 3), 3.0f);
}

TEST(MathUtilTest, SmoothDampConvergesWithoutOvershoot) {
  for (float smoothTime : {0.05f, 0.3f, 1.0f}) {
    float position = 0;
    float velocity = 0;
    float previous = position;
    // 600 frames of 1/60 s are ten seconds, at least ten times each smoothTime. The spring's state
    // lives in velocity, which each call reads and updates.
    for (int frame = 0; frame < 600; ++frame) {
      position = SmoothDamp(position, 10, velocity, smoothTime, kInfinity, 1.0f / 60.0f);
      ASSERT_LE(position, 10.0f) << "overshoot at frame " << frame;
      ASSERT_GE(position, previous) << "moved backwards at frame " << frame;
      previous = position;
    }
    EXPECT_NEAR(position, 10.0f, 1e-3f) << "smoothTime " << smoothTime;
  }
  // Moving down as well, and a velocity aimed past the target stops at it.
  float velocity = 0;
  EXPECT_LT(SmoothDamp(5, -5, velocity, 0.2f, kInfinity, 0.1f), 5.0f);
  // At this speed one step of 0.1 s would run far beyond 1. The guard must return the target
  // itself and zero the velocity, or the next call would carry on past it.
  velocity = 100;
  EXPECT_EQ(SmoothDamp(0, 1, velocity, 0.3f, kInfinity, 0.1f), 1.0f);
  EXPECT_EQ(velocity, 0.0f);
}

TEST(MathUtilTest, SmoothDampEdgeCases) {
  float velocity = 2;
  EXPECT_EQ(SmoothDamp(3, 10, velocity, 0.3f, kInfinity, 0), 3.0f);  // no time, no motion
  EXPECT_EQ(velocity, 2.0f);

  for (float smoothTime : {0.0001f, 0.0f, -1.0f}) {  // clamped, so it snaps in one frame
    velocity = 0;
    EXPECT_NEAR(SmoothDamp(0, 10, velocity, smoothTime, kInfinity, 1.0f / 60.0f), 10.0f, 1e-3f);
  }

  // maxSpeed caps the speed however far away the target is.
  float position = 0;
  velocity = 0;
  const float maxSpeed = 2;
  const float dt = 1.0f / 60.0f;
  // 120 frames are two seconds, so the cap allows about 4 units in total. The bound of 3 after the
  // loop leaves room for the start from rest, and the factor 1.001 absorbs rounding.
  for (int frame = 0; frame < 120; ++frame) {
    const float next = SmoothDamp(position, 1000, velocity, 0.5f, maxSpeed, dt);
    EXPECT_LE(next - position, maxSpeed * dt * 1.001f);
    EXPECT_LE(velocity, maxSpeed * 1.001f);
    position = next;
  }
  EXPECT_GT(position, 3.0f);  // and still moves close to that speed
}

TEST(MathUtilTest, SmoothDampCarriesVelocityAcrossCalls) {
  float velocity = 0;
  const float first = SmoothDamp(0, 10, velocity, 0.5f, kInfinity, 0.1f);
  EXPECT_GT(velocity, 0.0f);
  // Each call writes to its velocity argument, so the two runs get their own copies. They share
  // position and target, which leaves the starting velocity as the one difference.
  float carried = velocity;
  float fresh = 0;
  const float withMomentum = SmoothDamp(first, 10, carried, 0.5f, kInfinity, 0.1f);
  const float fromRest = SmoothDamp(first, 10, fresh, 0.5f, kInfinity, 0.1f);
  EXPECT_GT(withMomentum, fromRest);
}

TEST(MathUtilTest, SmoothDampVector) {
  const glm::vec3 target(3, -4, 12);
  glm::vec3 position(0);
  glm::vec3 velocity(0);
  float previousGap = glm::length(target - position);
  for (int frame = 0; frame < 600; ++frame) {
    position = SmoothDamp(position, target, velocity, 0.25f, kInfinity, 1.0f / 60.0f);
    const float gap = glm::length(target - position);
    ASSERT_LE(gap, previousGap + 1e-6f);
    // The walk starts at the origin, so target is also the direction of travel, and a negative dot
    // product would mean the position had gone beyond it.
    ASSERT_GE(glm::dot(target - position, target), 0.0f) << "never passes the target";
    previousGap = gap;
  }
  EXPECT_TRUE(VecNear(position, target, 1e-3f));

  // The change's length is what gets capped, so the direction is kept.
  position = glm::vec3(0);
  velocity = glm::vec3(0);
  // The target is 500 away, in direction (0.6, 0, 0.8). A cap applied to each axis separately
  // would make x and z equal and bend the path.
  const glm::vec3 next = SmoothDamp(position, glm::vec3(300, 0, 400), velocity, 0.5f, 1, 1.0f / 60.0f);
  EXPECT_LE(glm::length(next), 1.0f / 60.0f * 1.001f);
  EXPECT_TRUE(VecNear(glm::normalize(next), glm::vec3(0.6f, 0, 0.8f), 1e-4f));

  velocity = glm::vec3(1, 2, 3);
  EXPECT_TRUE(VecNear(SmoothDamp(glm::vec3(1), target, velocity, 0.2f, kInfinity, 0), glm::vec3(1), 0));
  velocity = glm::vec3(0, 0, 500);  // would fly past
  EXPECT_TRUE(VecNear(SmoothDamp(glm::vec3(0), glm::vec3(0, 0, 1), velocity, 0.3f, kInfinity, 0.1f), {0, 0, 1}, 0));
  EXPECT_TRUE(VecNear(velocity, glm::vec3(0), 0));
}

// The uncapped step, which carried cargo takes every frame, may run in SIMD lanes: its results
// are the spring's glm arithmetic to the bit, overshoot guard included, for near targets at the
// same height (as cargo has) and far ones, and for zero and NaN frame times.
TEST(MathUtilTest, SmoothDampVectorStepHasTheBitsOfItsGlmArithmetic) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f), small(-2.0f, 2.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i < 20000; ++i) {
    const glm::vec3 current(coordinate(random), coordinate(random), coordinate(random));
    // Odd cases take a target within 2 units on x and z at the same height, even cases one
    // anywhere in the range.
    const glm::vec3 target = i % 2 ? current + glm::vec3(small(random), 0.0f, small(random))
                                   : glm::vec3(coordinate(random), coordinate(random), coordinate(random));
    const glm::vec3 start(small(random) * 20.0f, small(random), small(random) * 20.0f);
    // Frame time is 0 at multiples of 97, NaN at other multiples of 89, 0.02 at remaining
    // multiples of 5 and 1/60 otherwise. Case 0 is a zero frame because the 97 test comes first.
    const float dt = i % 97 == 0 ? 0.0f : (i % 89 == 0 ? nan : (i % 5 ? 1.0f / 60.0f : 0.02f));
    const SmoothDampCoefficients k = SmoothDampCoefficientsFor((i % 7) * 0.02f, kInfinity, dt);

    glm::vec3 velocity = start;
    const glm::vec3 output = SmoothDamp(current, target, velocity, k, dt);

    glm::vec3 expected = current, expectedVelocity = start;
    // Both 0 and NaN fail this comparison, so such frames must leave position and velocity exactly
    // as they were.
    if (dt > 0.0f) {
      const glm::vec3 change = current - target;
      const glm::vec3 temp = (expectedVelocity + k.omega * change) * dt;
      expectedVelocity = (expectedVelocity - k.omega * temp) * k.decay;
      // The term (current - change) equals target on paper but can round differently, so it must
      // not be simplified while the results are compared by bits.
      expected = (current - change) + (change + temp) * k.decay;
      // The product is positive once the step has passed the target. From 0 towards 1, reaching
      // 1.2 gives 1 * 0.2, while reaching 0.8 gives 1 * -0.2.
      if (glm::dot(target - current, expected - target) > 0.0f) {
        expected = target;
        expectedVelocity = glm::vec3(0.0f);
      }
    }
    ASSERT_TRUE(std::memcmp(&output, &expected, sizeof output) == 0 &&
                std::memcmp(&velocity, &expectedVelocity, sizeof velocity) == 0)
        << "case " << i;
  }
}

TEST(MathUtilTest, TransformPointRoundTrips) {
  const glm::vec3 position(1, 2, 3);
  const glm::quat rotation = Euler({0, 90, 0});
  const glm::vec3 scale(2, 2, 2);
  // Scale comes first, then rotation, then position: (0, 0, 1) becomes (0, 0, 2), yaw turns it to
  // (2, 0, 0), and adding (1, 2, 3) gives (3, 2, 3).
  EXPECT_TRUE(VecNear(TransformPoint(position, rotation, scale, kForward), {3, 2, 3}, 1e-5f));
  const glm::vec3 local(0.5f, -1, 4);
  const glm::vec3 world = TransformPoint(position, rotation, scale, local);
  EXPECT_TRUE(VecNear(InverseTransformPoint(position, rotation, scale, world), local, 1e-5f));
  // Undoing position and rotation gives (1, -2, 8). The axis with zero scale then yields 0, and
  // the others are divided by 1.
  EXPECT_TRUE(VecNear(InverseTransformPoint(position, rotation, {0, 1, 1}, world), {0, -2, 8},
                      1e-4f));  // zero scale: no divide
}

TEST(MathUtilTest, QuatXYZWTakesComponentsInStorageOrder) {
  // The glm::quat constructor used elsewhere in these tests takes w first, so the two orders are
  // easy to mix up. These components are not unit length (their squares sum to 0.95), so the exact
  // checks also show that nothing is normalized.
  const glm::quat q = QuatXYZW(0.1f, 0.2f, 0.3f, 0.9f);
  EXPECT_EQ(q.x, 0.1f);
  EXPECT_EQ(q.y, 0.2f);
  EXPECT_EQ(q.z, 0.3f);
  EXPECT_EQ(q.w, 0.9f);
}

}  // namespace
