// Tests for the closed bezier path and its evenly sampled VertexPath (platform/BezierPath, VertexPath).
#include "platform/BezierPath.h"
#include "platform/VertexPath.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/MathUtil.h"
#include "platform/World.h"

namespace {

using engine::BezierPath;
using engine::BezierSegment;
using engine::EndOfPathInstruction;
using engine::VertexPath;

constexpr float kRadius = 10.0f;
constexpr float kTwoPi = 6.28318530718f;

::testing::AssertionResult VecNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
  // A NaN in either vector makes this comparison false, so it is reported as a failure and can't
  // slip through as near.
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Four anchors on a horizontal circle, running from +x towards +z.
std::vector<glm::vec3> CircleAnchors(float radius = kRadius) {
  return {{radius, 0, 0}, {0, 0, radius}, {-radius, 0, 0}, {0, 0, -radius}};
}

// Point on that circle at `distance` along it from +x.
glm::vec3 OnCircle(float distance) {
  // On a circle the angle in radians is arc length over radius: a distance of 15.7 gives 1.57, a
  // quarter turn, which is the anchor on +z.
  const float angle = distance / kRadius;
  return {kRadius * std::cos(angle), 0, kRadius * std::sin(angle)};
}

TEST(BezierPathTest, NeedsTwoFiniteAnchors) {
  for (std::size_t count : {0u, 1u}) {
    const std::vector<glm::vec3> anchors(count, glm::vec3(1));
    // Caught by hand because the message is checked as well; EXPECT_THROW looks at the type alone.
    try {
      BezierPath path(anchors);
      FAIL() << "accepted " << count << " anchors";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find("at least 2"), std::string::npos) << error.what();
    }
  }
  // The constructor that takes ready segments has the same minimum: one segment has no other
  // anchor to run to.
  EXPECT_THROW(BezierPath(std::vector<BezierSegment>{{glm::vec3(0), glm::vec3(1), glm::vec3(2)}}),
               std::invalid_argument);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_THROW(BezierPath(std::vector<glm::vec3>{{0, 0, 0}, {nan, 0, 0}}), std::invalid_argument);
  EXPECT_NO_THROW(BezierPath(std::vector<glm::vec3>{{0, 0, 0}, {5, 0, 0}}));
}

TEST(BezierPathTest, SegmentsRunFromAnchorToNextAnchorAndClose) {
  const std::vector<glm::vec3> anchors = {{0, 0, 0}, {4, 0, 1}, {3, 2, 6}, {-1, 0, 3}};
  const BezierPath path(anchors);
  ASSERT_EQ(path.SegmentCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(VecNear(path.Evaluate(i, 0), anchors[i], 1e-6f));
    // The modulo closes the loop: segment 3 ends at anchor 0.
    EXPECT_TRUE(VecNear(path.Evaluate(i, 1), anchors[(i + 1) % 4], 1e-5f));
    EXPECT_TRUE(VecNear(path.Evaluate(i, 2), anchors[(i + 1) % 4], 1e-5f)) << "t is clamped";
  }
  // Smooth joins: the tangent leaving an anchor continues the one arriving.
  for (int i = 0; i < 4; ++i) {
    // Adding 3 modulo 4 steps back one segment without a negative index: for anchor 0 it gives
    // segment 3. Both tangents are normalized because the join is checked for direction, not for
    // equal speed.
    const glm::vec3 arriving = glm::normalize(path.Derivative((i + 3) % 4, 1));
    const glm::vec3 leaving = glm::normalize(path.Derivative(i, 0));
    EXPECT_TRUE(VecNear(arriving, leaving, 1e-5f)) << "anchor " << i;
  }
  // Only t is clamped. A segment index outside 0 to 3 is an error and does not wrap round the
  // loop.
  EXPECT_THROW(path.Evaluate(4, 0), std::out_of_range);
  EXPECT_THROW(path.Evaluate(-1, 0), std::out_of_range);
}

TEST(BezierPathTest, AnchorsOnACircleGiveACircle) {
  const BezierPath path(CircleAnchors());
  for (int segment = 0; segment < path.SegmentCount(); ++segment) {
    for (float t : {0.1f, 0.25f, 0.5f, 0.8f}) {
      EXPECT_NEAR(glm::length(path.Evaluate(segment, t)), kRadius, kRadius * 0.001f);
    }
  }
}

TEST(BezierPathTest, ExplicitSegmentsAreUsedAsGiven) {
  // A square whose controls sit on the edges, so every segment is a straight line.
  const std::vector<BezierSegment> segments = {
      {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}},
      {{4, 0, 0}, {4, 0, 1}, {4, 0, 3}},
      {{4, 0, 4}, {3, 0, 4}, {1, 0, 4}},
      {{0, 0, 4}, {0, 0, 3}, {0, 0, 1}},
  };
  const BezierPath path(segments);
  // Each segment lists its anchor and two controls; its end is the next segment's anchor. For x
  // the cubic at one half gives (0 + 3*1 + 3*3 + 4) / 8 = 2.
  EXPECT_TRUE(VecNear(path.Evaluate(0, 0.5f), {2, 0, 0}, 1e-6f));
  EXPECT_TRUE(VecNear(path.Evaluate(3, 1), {0, 0, 0}, 1e-6f));
  const VertexPath vertexPath(path, 0.25f);
  EXPECT_NEAR(vertexPath.Length(), 16.0f, 1e-3f);
  // Distance 6 is the whole first side of 4 and then 2 along the second, which runs towards +z.
  EXPECT_TRUE(VecNear(vertexPath.GetPointAtDistance(6), {4, 0, 2}, 1e-3f));
  EXPECT_TRUE(VecNear(vertexPath.GetDirectionAtDistance(6), {0, 0, 1}, 1e-3f));
}

class VertexPathCircleTest : public ::testing::Test {
 protected:
  BezierPath bezier{CircleAnchors()};
  // Built from the member above. Members are initialized in the order they are declared, so this
  // one has to stay second.
  VertexPath path{bezier};
};

TEST_F(VertexPathCircleTest, LengthAndSpacing) {
  EXPECT_NEAR(path.Length(), kTwoPi * kRadius, kTwoPi * kRadius * 0.01f);
  EXPECT_GE(path.VertexCount(), static_cast<std::size_t>(path.Length() / 0.5f));
  const std::vector<glm::vec3>& vertices = path.Vertices();
  // A closed loop has as many edges as vertices, the last one running from the final vertex back
  // to the first. That is why the length is divided by the vertex count and the index below wraps.
  const float even = path.Length() / static_cast<float>(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const float edge = glm::length(vertices[(i + 1) % vertices.size()] - vertices[i]);
    EXPECT_LE(edge, 0.5f);
    EXPECT_NEAR(edge, even, even * 0.01f) << "edge " << i;
  }
  EXPECT_TRUE(VecNear(path.Up(), {0, 1, 0}, 1e-5f));
}

TEST_F(VertexPathCircleTest, DistancesWrapRoundTheLoop) {
  const float length = path.Length();
  const glm::vec3 start = path.GetPointAtDistance(0);
  EXPECT_TRUE(VecNear(start, CircleAnchors()[0], 1e-5f));
  EXPECT_TRUE(VecNear(path.GetPointAtDistance(length), start, 1e-4f));
  EXPECT_TRUE(VecNear(path.GetPointAtDistance(-length), start, 1e-4f));
  // The tolerance is wider than for the single laps above because adding up to ten lengths in
  // float rounds the distance before the path sees it.
  for (float d : {0.3f, 7.7f, length * 0.5f, length - 0.01f}) {
    for (int k : {-3, -1, 1, 2, 10}) {
      EXPECT_TRUE(
          VecNear(path.GetPointAtDistance(d + static_cast<float>(k) * length), path.GetPointAtDistance(d), 2e-3f))
          << "d " << d << " k " << k;
    }
  }
  // NaN and infinity have no remainder to wrap to, so the path answers with its start.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    EXPECT_TRUE(VecNear(path.GetPointAtDistance(bad), start, 1e-5f));
  }
}

// Far along the loop (a motor after an hour) the distance is wrapped exactly as fmod would:
// the same point and rotation to the bit as asking with fmod's remainder directly.
TEST_F(VertexPathCircleTest, FarDistancesWrapExactlyAsFmod) {
  const float length = path.Length();
  std::vector<float> distances;
  for (float k : {1.0f, 3.0f, 24.0f, 1000.0f, 65536.0f, 1.0e6f})
    for (float offset : {0.0f, 0.001f, 0.37f, -0.001f}) distances.push_back(k * length + offset);
  for (float d = length; d < 60000.0f; d = d * 1.37f + 0.113f) distances.push_back(d);
  // The last float before two full laps: its remainder lies just under the length and must not be
  // rounded up into a new lap.
  distances.push_back(std::nextafter(2.0f * length, 0.0f));
  // Right beside whole laps, where a quotient worked out by a product can be one off.
  for (int k = 1; k < 5000; k += 7) {
    const float lap = static_cast<float>(k) * length;
    distances.push_back(lap);
    distances.push_back(std::nextafter(lap, 0.0f));
    distances.push_back(std::nextafter(lap, lap * 2.0f));
  }
  distances.push_back(length * 16777216.0f);  // beyond the exact shortcut: fmod itself
  // A negative distance is counted back from the end: fmod leaves -0.25 lengths, and adding one
  // length gives 0.75.
  distances.push_back(-5.25f * length);
  for (float d : distances) {
    // fmod keeps the sign of the distance, hence the added length. If the negative remainder is
    // tiny, that sum rounds to the length itself, which is outside the half-open range, so the
    // third step folds it to 0.
    float reference = std::fmod(d, length);
    if (reference < 0.0f) reference += length;
    if (reference >= length) reference = 0.0f;
    const glm::vec3 a = path.GetPointAtDistance(d), b = path.GetPointAtDistance(reference);
    const glm::quat ra = path.GetRotationAtDistance(d), rb = path.GetRotationAtDistance(reference);
    // Exact equality is intended here. A tolerance would hide a quotient that is one off beside a
    // whole lap, since both ends of the loop are the same place.
    EXPECT_TRUE(a == b && ra == rb) << "distance " << d;
    // Reverse runs there and back: its period is two lengths.
    float there = std::fmod(d, 2.0f * length);
    if (there < 0.0f) there += 2.0f * length;
    if (there >= 2.0f * length) there = 0.0f;
    EXPECT_TRUE(path.GetPointAtDistance(d, EndOfPathInstruction::Reverse) ==
                path.GetPointAtDistance(there, EndOfPathInstruction::Reverse))
        << "reverse, distance " << d;
  }
}

// A follower's travel in double precision, years of laps down the road, maps onto the loop with
// the very bits of its remainder: the place on the path does not wear with the distance.
TEST_F(VertexPathCircleTest, TravelInDoublePrecisionMapsOntoTheLoopExactly) {
  // The float length is widened without change. A year is about 26 million laps, so a lap count
  // times this length fits a double's 53 bits and the sums below lose nothing; this is why the
  // results can be compared with EXPECT_EQ. A float near that travel, about 1.6e9, moves in steps
  // of 128.
  const double length = path.Length();
  // Whole laps: none, one, a day and a year at 240 frames a second and the boosted 52 units a second.
  const double laps[] = {0, 1, 86400.0 * 52 / length, 365 * 86400.0 * 52 / length};
  for (double lap : laps) {
    // Rounded down to whole laps, so that x alone decides the expected place.
    const double k = std::floor(lap);
    for (double x : {0.0, 0.25, 37.25, length - 0.25}) {
      EXPECT_EQ(path.DistanceOnPath(x + k * length), static_cast<float>(x)) << "laps " << k << " x " << x;
      EXPECT_EQ(path.DistanceOnPath(x + k * 2 * length, EndOfPathInstruction::Reverse), static_cast<float>(x))
          << "reverse, laps " << k << " x " << x;
      // With Reverse the result covers both ways, from 0 up to two lengths. On the way back it
      // stays above the length and is not folded: 0.25 past the turn gives length + 0.25.
      EXPECT_EQ(path.DistanceOnPath(length + 0.25 + k * 2 * length, EndOfPathInstruction::Reverse),
                static_cast<float>(length + 0.25))
          << "reverse, on the way back, laps " << k;
    }
    if (k > 0) {
      EXPECT_EQ(path.DistanceOnPath(-0.25 - k * length), static_cast<float>(length - 0.25)) << k;
    }
  }
  // Stop clamps to both ends and can return the full length, whereas Loop turns a full length into
  // 0.
  EXPECT_EQ(path.DistanceOnPath(-3, EndOfPathInstruction::Stop), 0.0f);
  EXPECT_EQ(path.DistanceOnPath(1e12, EndOfPathInstruction::Stop), path.Length());
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    EXPECT_EQ(path.DistanceOnPath(bad), 0.0f);
}

TEST_F(VertexPathCircleTest, PointsFollowTheCurve) {
  // Steps of 1.37 land mostly between vertices, so the interpolation is tested too. An edge of 0.5
  // on a radius of 10 cuts inside the arc by about 0.003, well within the tolerance.
  for (float d = 0; d < path.Length(); d += 1.37f) {
    EXPECT_TRUE(VecNear(path.GetPointAtDistance(d), OnCircle(d), 0.05f)) << "d " << d;
  }
}

TEST_F(VertexPathCircleTest, RotationFacesTheDirectionOfTravel) {
  for (float d : {0.0f, 2.0f, 15.7f, 31.0f, 50.0f, path.Length() - 0.1f}) {
    const glm::vec3 direction = path.GetDirectionAtDistance(d);
    // The tangent is measured from points on either side of d. At 0 the earlier one has a negative
    // distance and relies on the wrap. The dot product below allows an angle of about 2.5 degrees.
    const glm::vec3 tangent = glm::normalize(path.GetPointAtDistance(d + 0.05f) - path.GetPointAtDistance(d - 0.05f));
    EXPECT_NEAR(glm::length(direction), 1.0f, 1e-5f);
    EXPECT_GT(glm::dot(direction, tangent), 0.999f) << "d " << d;
    const glm::quat rotation = path.GetRotationAtDistance(d);
    // The rotation's convention: its local +z looks along the path and its local +y stays up.
    EXPECT_TRUE(VecNear(rotation * glm::vec3(0, 0, 1), direction, 1e-4f)) << "d " << d;
    EXPECT_TRUE(VecNear(rotation * glm::vec3(0, 1, 0), {0, 1, 0}, 1e-4f)) << "d " << d;
  }
}

TEST_F(VertexPathCircleTest, ClosestDistanceAlongPath) {
  const float length = path.Length();
  // Starting at 0.25 avoids the seam, where 0 and the full length are the same point and a correct
  // answer could look a whole lap wrong.
  for (float d = 0.25f; d < length; d += 3.1f) {
    EXPECT_NEAR(path.GetClosestDistanceAlongPath(path.GetPointAtDistance(d)), d, 1e-3f) << "d " << d;
  }
  struct OffPath {
    glm::vec3 point;
    float expectedDistance;
  };
  const float quarter = length / 4;
  // The loop runs +x, +z, -x, -z, a quarter length apart. The last point lies midway between -z
  // and +x, so it belongs at 3.5 quarters.
  const std::vector<OffPath> cases = {
      {{2 * kRadius, 0, 0}, 0},
      {{0, 5, 3 * kRadius}, quarter},          // above and outside
      {{-0.5f * kRadius, 0, 0}, 2 * quarter},  // inside the loop
      {{0.7f * kRadius, 0, -0.7f * kRadius}, 3.5f * quarter},
  };
  for (const OffPath& c : cases) {
    const float found = path.GetClosestDistanceAlongPath(c.point);
    EXPECT_GE(found, 0.0f);
    EXPECT_LT(found, length);
    // The error is measured round the loop: with a length near 62.8, finding 62.7 where 0 is
    // expected is 0.1 off, not 62.7.
    const float error = std::fmod(std::fabs(found - c.expectedDistance), length);
    EXPECT_LT(std::min(error, length - error), 0.5f) << "point " << c.point.x << ", " << c.point.z;
    const glm::vec3 closest = path.GetClosestPointOnPath(c.point);
    EXPECT_TRUE(VecNear(closest, path.GetPointAtDistance(found), 1e-3f));
    EXPECT_NEAR(glm::length(glm::vec3(closest.x, 0, closest.z)), kRadius, 0.05f);
  }
}

TEST_F(VertexPathCircleTest, EndOfPathInstructions) {
  const float length = path.Length();
  const glm::vec3 start = path.GetPointAtDistance(0);
  EXPECT_TRUE(VecNear(path.GetPointAtDistance(-5, EndOfPathInstruction::Stop), start, 1e-5f));
  EXPECT_TRUE(VecNear(path.GetPointAtDistance(length + 5, EndOfPathInstruction::Stop), start, 1e-3f));
  // The tolerance is 0 because Stop must leave a distance inside the path untouched.
  EXPECT_TRUE(VecNear(path.GetPointAtDistance(12, EndOfPathInstruction::Stop), path.GetPointAtDistance(12), 0));
  EXPECT_TRUE(
      VecNear(path.GetPointAtDistance(length + 5, EndOfPathInstruction::Loop), path.GetPointAtDistance(5), 1e-3f));
  for (float x : {3.0f, 20.0f}) {
    // Three past the end means three back from it, so length + 3 shows the point at length - 3.
    // The direction there is turned round, and after two lengths the way out begins again.
    EXPECT_TRUE(VecNear(path.GetPointAtDistance(length + x, EndOfPathInstruction::Reverse),
                        path.GetPointAtDistance(length - x), 1e-3f));
    EXPECT_TRUE(VecNear(path.GetDirectionAtDistance(length + x, EndOfPathInstruction::Reverse),
                        -path.GetDirectionAtDistance(length - x), 1e-3f));
    EXPECT_TRUE(VecNear(path.GetPointAtDistance(2 * length + x, EndOfPathInstruction::Reverse),
                        path.GetPointAtDistance(x), 2e-3f));
    EXPECT_TRUE(VecNear(path.GetRotationAtDistance(length + x, EndOfPathInstruction::Reverse) * glm::vec3(0, 0, 1),
                        -path.GetDirectionAtDistance(length - x), 1e-3f));
  }
}

TEST(VertexPathTest, RejectsBadSpacingAndEmptyPaths) {
  const BezierPath circle(CircleAnchors());
  // The last spacing is positive and finite but still refused: on this circle it would ask for
  // some 63 million vertices.
  for (float spacing :
       {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e-6f}) {
    EXPECT_THROW(VertexPath(circle, spacing), std::invalid_argument) << "spacing " << spacing;
  }
  // The curve itself accepts anchors that all coincide. It is the sampling that refuses, because a
  // path without length has nothing to space vertices along.
  const BezierPath collapsed(std::vector<glm::vec3>{{1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
  // Braces are needed: with parentheses this statement would declare a new variable called
  // collapsed.
  EXPECT_THROW(VertexPath{collapsed}, std::invalid_argument);
}

TEST(VertexPathTest, OtherLoopShapes) {
  struct Case {
    const char* what;
    std::vector<glm::vec3> anchors;
    float expectedLength;
    glm::vec3 expectedUp;
  };
  const std::vector<Case> cases = {
      {"two anchors run there and back", {{0, 0, 0}, {6, 0, 0}}, 12, {0, 1, 0}},
      {"vertical loop", {{5, 0, 0}, {0, 5, 0}, {-5, 0, 0}, {0, -5, 0}}, kTwoPi * 5, {0, 0, 1}},
      {"clockwise loop still has up +y", {{5, 0, 0}, {0, 0, -5}, {-5, 0, 0}, {0, 0, 5}}, kTwoPi * 5, {0, 1, 0}},
      {"coarse spacing keeps a usable loop", {{0, 0, 0}, {0.3f, 0, 0}, {0.3f, 0, 0.3f}}, -1, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    // The curve is a temporary that is gone after this line, so the sampled path must hold
    // everything the checks below use.
    const VertexPath path(BezierPath(c.anchors), 0.5f);
    // A negative expected length marks a case whose length is not checked.
    if (c.expectedLength > 0) {
      EXPECT_NEAR(path.Length(), c.expectedLength, c.expectedLength * 0.01f) << c.what;
    }
    // The small triangle is only about one unit round, so a spacing of 0.5 alone would give two or
    // three vertices; at least four are kept.
    EXPECT_GE(path.VertexCount(), 4u) << c.what;
    EXPECT_TRUE(VecNear(path.Up(), c.expectedUp, 1e-4f)) << c.what;
    for (float d = 0; d < path.Length(); d += path.Length() / 37) {
      const glm::quat rotation = path.GetRotationAtDistance(d);
      // Stops at the first NaN. The path that runs there and back is the risky one: at its turns
      // opposite directions can cancel out, leaving nothing to normalize.
      ASSERT_FALSE(std::isnan(rotation.x) || std::isnan(rotation.y) || std::isnan(rotation.z) || std::isnan(rotation.w))
          << c.what;
      EXPECT_TRUE(VecNear(rotation * glm::vec3(0, 0, 1), path.GetDirectionAtDistance(d), 1e-4f)) << c.what;
    }
  }
  // The given up vector need not have unit length: (0, 0, 2) comes back as (0, 0, 1).
  const VertexPath overridden(BezierPath(CircleAnchors()), 0.5f, {0, 0, 2});
  EXPECT_TRUE(VecNear(overridden.Up(), {0, 0, 1}, 1e-6f));
}

// Rotations the path remembers are the ones it works out fresh, to the bit, with glm::normalize
// of each: on a plain loop, where a path doubles back (directions that blend to nothing), where
// the direction runs along the up axis (LookRotation's fallback), and at odd distances. One path
// is asked every distance once (each answer fresh); the other is asked them over and over, in
// an order that makes distances share and take each other's memo slots, and through each of
// its three questions.
TEST(VertexPathTest, RememberedRotationsHaveTheBitsOfFreshOnes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<glm::vec3> anchors;
    glm::vec3 up;
  };
  const std::vector<Case> cases = {
      {"circle", CircleAnchors(), {0, 0, 0}},
      {"there and back", {{0, 0, 0}, {6, 0, 0}}, {0, 0, 0}},
      {"vertical loop with up +y", {{5, 0, 0}, {0, 5, 0}, {-5, 0, 0}, {0, -5, 0}}, {0, 1, 0}},
      {"hilly loop", {{8, 0, 0}, {3, 4, 7}, {-6, -2, 5}, {-7, 3, -4}, {2, -3, -8}}, {0, 0, 0}},
  };
  // Compares bytes, not values: == would call 0 and -0 equal and a NaN different from itself, and
  // both kinds of input are in the list below.
  const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  for (const Case& c : cases) {
    const BezierPath bezier(c.anchors);
    for (EndOfPathInstruction end :
         {EndOfPathInstruction::Loop, EndOfPathInstruction::Reverse, EndOfPathInstruction::Stop}) {
      // Two paths from the same input, so that the memo filled by repeated questions to one can't
      // affect the expected rotations taken from the other.
      const VertexPath fresh(bezier, 0.5f, c.up), asked(bezier, 0.5f, c.up);
      engine::World w;
      engine::Transform& turned = w.CreateObject("Turned").GetTransform();
      engine::Transform& plain = w.CreateObject("Plain").GetTransform();
      std::vector<float> distances = {0.0f, -0.0f, -3.5f, nan, inf, asked.Length(), 2.5f * asked.Length(), 1.0e7f};
      for (float d = 0.013f; d < 3.0f * asked.Length(); d += 0.377f) distances.push_back(d);
      std::vector<glm::quat> expected;
      // Must be filled before the rounds start, in the order of the distances, because the loops
      // below look up both lists with the same index.
      for (float d : distances) expected.push_back(fresh.GetRotationAtDistance(d, end));
      for (int round = 0; round < 3; ++round) {
        for (std::size_t k = 0; k < distances.size(); ++k) {
          // Walks of several strides, so that the memo holds other answers in between.
          const std::size_t i =
              (k * (2 * static_cast<std::size_t>(round) + 1) + static_cast<std::size_t>(round)) % distances.size();
          // The stride is 1, 3 and then 5, with the round as offset: round 1 visits 1, 4, 7 and so
          // on, wrapping at the end of the list.
          const float d = distances[i];
          SCOPED_TRACE(std::string(c.what) + ", end " + std::to_string(static_cast<int>(end)) + ", distance " +
                       std::to_string(d));
          EXPECT_TRUE(same(asked.GetRotationAtDistance(d, end), expected[i]));
          glm::vec3 point;
          glm::quat rotation, normalized;
          asked.GetPointAndRotationAtDistance(d, end, point, rotation, normalized);
          EXPECT_TRUE(same(point, fresh.GetPointAtDistance(d, end)));
          EXPECT_TRUE(same(rotation, expected[i]));
          const glm::quat renormalized = glm::normalize(expected[i]);
          // Two NaN results count as equal here even if their bits differ, since the sign and
          // payload of a NaN carry no rotation.
          EXPECT_TRUE(same(normalized, renormalized) || (std::isnan(normalized.w) && std::isnan(renormalized.w)));
          // Turning the transform through the path must leave it with the same bits as setting the
          // expected rotation by hand. Both objects are reused for all distances, so each call
          // also has to replace the previous rotation completely.
          asked.TurnToDistance(turned, d, end);
          plain.SetRotation(expected[i]);
          EXPECT_TRUE(same(turned.GetLocalRotation(), plain.GetLocalRotation()));
        }
      }
    }
  }
}

}  // namespace
