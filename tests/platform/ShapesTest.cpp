// Tests for trigger-volume overlap tests and the ray/plane helper (platform/Shapes).
#include "platform/Shapes.h"

#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/MathUtil.h"

namespace {

using engine::Aabb;
using engine::Obb;
using engine::Ray;
using engine::Sphere;
using engine::math::Euler;

// A cube with half extents of 1 turned 45 degrees about one axis reaches this far, about 1.414,
// along the other two. Many distances below are set just inside or outside it.
const float kSqrt2 = std::sqrt(2.0f);

// With the defaults this is an axis-aligned cube of side 2. Half extents run from the centre to a
// face, and the angles are in degrees.
Obb Box(glm::vec3 center, glm::vec3 halfExtents = glm::vec3(1), glm::vec3 eulerDegrees = glm::vec3(0)) {
  return {center, halfExtents, Euler(eulerDegrees)};
}

TEST(ShapesTest, BoxBoxOverlap) {
  struct Case {
    const char* what;
    Obb a;
    Obb b;
    bool overlaps;
    bool aabbsOverlap;  // what the bounding boxes alone would say
  };
  const float ridgeGap = 2 * kSqrt2;  // two 45-degree "diamonds" meet ridge to ridge at this distance
  // Distances sit close to the limit so that a small error flips an answer. Two cubes yawed 45
  // with an offset of (1.5, 0, 1.5) are 2.12 apart along their shared face normal, more than 1 +
  // 1, while (1.4, 0, 1.4) gives 1.98 and overlaps. A yawed corner meets a face up to 1 + 1.414 =
  // 2.414, so 2.3 touches and 2.5 does not. Parallel edges have a zero cross product, which gives
  // no direction to separate along, and the flat boxes have no height at all.
  const std::vector<Case> cases = {
      {"overlapping", Box({0, 0, 0}), Box({0.5f, 0.2f, 0}), true, true},
      {"apart along x", Box({0, 0, 0}), Box({2.1f, 0, 0}), false, false},
      {"faces touching", Box({0, 0, 0}), Box({2, 0, 0}), true, true},
      {"identical", Box({1, 2, 3}), Box({1, 2, 3}), true, true},
      {"inside", Box({0, 0, 0}, glm::vec3(5)), Box({1, 1, 1}, glm::vec3(0.5f), {10, 20, 30}), true, true},
      {"both yawed 45, apart along their face normal", Box({0, 0, 0}, glm::vec3(1), {0, 45, 0}),
       Box({1.5f, 0, 1.5f}, glm::vec3(1), {0, 45, 0}), false, true},
      {"both yawed 45, just overlapping", Box({0, 0, 0}, glm::vec3(1), {0, 45, 0}),
       Box({1.4f, 0, 1.4f}, glm::vec3(1), {0, 45, 0}), true, true},
      {"yawed 45 against axis-aligned, diagonal gap", Box({0, 0, 0}), Box({2, 0, 2}, glm::vec3(1), {0, 45, 0}), false,
       true},
      {"yawed corner pokes into a face", Box({0, 0, 0}), Box({2.3f, 0, 0}, glm::vec3(1), {0, 45, 0}), true, true},
      {"yawed corner short of a face", Box({0, 0, 0}), Box({2.5f, 0, 0}, glm::vec3(1), {0, 45, 0}), false, false},
      {"crossed ridges, only an edge axis separates", Box({0, 0, 0}, glm::vec3(1), {0, 0, 45}),
       Box({0, ridgeGap + 0.05f, 0}, glm::vec3(1), {45, 0, 0}), false, false},
      {"crossed ridges touching", Box({0, 0, 0}, glm::vec3(1), {0, 0, 45}),
       Box({0, ridgeGap - 0.05f, 0}, glm::vec3(1), {45, 0, 0}), true, true},
      {"parallel edges, same rotation, apart", Box({0, 0, 0}, {2, 1, 0.5f}, {0, 30, 0}),
       Box({0, 2.01f, 0}, {2, 1, 0.5f}, {0, 30, 0}), false, false},
      {"parallel edges, same rotation, touching", Box({0, 0, 0}, {2, 1, 0.5f}, {0, 30, 0}),
       Box({0, 2.0f, 0}, {2, 1, 0.5f}, {0, 30, 0}), true, true},
      {"flat boxes", Box({0, 0, 0}, {1, 0, 1}), Box({0.5f, 0, 0.5f}, {1, 0, 1}, {0, 30, 0}), true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::Overlaps(c.a, c.b), c.overlaps) << c.what;
    EXPECT_EQ(engine::Overlaps(c.b, c.a), c.overlaps) << c.what << " (swapped)";
    // Bounds enclose their box, so they may overlap while the boxes are apart, but a row with
    // overlapping boxes and separate bounds would be a contradiction.
    EXPECT_EQ(engine::Overlaps(engine::Bounds(c.a), engine::Bounds(c.b)), c.aabbsOverlap) << c.what << " (bounds)";
  }
}

// Terms kept from one placement of a pair answer for every other placement of the same two boxes
// exactly as a fresh test does: a sweep of one box past the other, across the touching distance.
TEST(ShapesTest, KeptPairTermsAnswerAsAFreshTestWhereverTheBoxesSlide) {
  const std::vector<std::pair<Obb, Obb>> pairs = {
      {Box({0, 0, 0}), Box({0, 0, 0}, glm::vec3(1), {0, 45, 0})},
      {Box({0, 0, 0}, {2, 1, 0.5f}, {0, 30, 0}), Box({0, 0, 0}, {2, 1, 0.5f}, {0, 30, 0})},
      {Box({0, 0, 0}, glm::vec3(1), {0, 0, 45}), Box({0, 0, 0}, glm::vec3(1), {45, 0, 0})},
      {Box({0, 0, 0}, {1.5f, 1.6f, 2.4f}, {3, 97, -11}), Box({0, 0, 0}, {2, 1.5f, 1.5f}, {0, 0, 0})},
  };
  int overlapping = 0, apart = 0;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    // Box a stays put and only b's centre changes in the sweep. The kept terms are taken once,
    // before any move, so they can hold only what depends on the rotations and extents, which stay
    // fixed.
    const engine::ObbAxes a = engine::AxesOf(pairs[k].first);
    engine::ObbAxes b = engine::AxesOf(pairs[k].second);
    const engine::ObbPairTerms kept = engine::PairTermsOf(a, b);
    // The step is 1/16, which a float holds exactly, so x lands on 6 without drift: 193 positions
    // at three heights, or 579 placements for each pair.
    for (float x = -6.0f; x <= 6.0f; x += 0.0625f)
      for (float y : {0.0f, 1.3f, 2.9f}) {
        // Tying z to x slants the path, so the centres are not just moved along one world axis; at
        // x = 2 the box is at z = 0.74.
        b.center = {x, y, 0.37f * x};
        const bool fresh = engine::Overlaps(a, b);
        EXPECT_EQ(engine::Overlaps(a, b, kept), fresh) << "pair " << k << " at x " << x << ", y " << y;
        ++(fresh ? overlapping : apart);
      }
  }
  // The sweeps cross the edge, so both answers are tried.
  EXPECT_GT(overlapping, 0);
  EXPECT_GT(apart, 0);
}

TEST(ShapesTest, BoxBoxOverlapWhicheverWayTheCubesAxesAreNumbered) {
  // Two cubes with crossed ridges, separated (or not) only by the cross product of one edge of
  // each. Turning a cube a third of a turn about its diagonal leaves the same cube with its
  // axes renumbered, so the nine ways of numbering both put that axis in each of the nine
  // edge-pair tests; the answer must not change.
  const float ridgeGap = 2 * kSqrt2;
  // A turn of 120 degrees about the (1, 1, 1) diagonal. All four components are equal, so their
  // order in the constructor does not matter.
  const glm::quat renumber(0.5f, 0.5f, 0.5f, 0.5f);  // x -> y -> z -> x
  for (float gap : {ridgeGap + 0.05f, ridgeGap - 0.05f}) {
    // The gaps are about 2.878 and 2.778 against a ridge distance of 2.828, so the first pair is
    // apart and the second overlaps.
    const bool overlaps = gap < ridgeGap;
    glm::quat turnA = Euler({0, 0, 45});
    // Multiplying on the right applies the renumbering in the cube's own frame, before its tilt,
    // so the solid stays where it was. On the left it would swing the tilted cube into another
    // pose.
    for (int i = 0; i < 3; ++i, turnA = turnA * renumber) {
      // turnB starts afresh for each numbering of a, which gives all nine combinations for each
      // gap.
      glm::quat turnB = Euler({45, 0, 0});
      for (int j = 0; j < 3; ++j, turnB = turnB * renumber) {
        // The equal half extents matter: on a box with unequal sides the renumbering would change
        // the shape.
        const Obb a{{0, 0, 0}, glm::vec3(1), turnA};
        const Obb b{{0, gap, 0}, glm::vec3(1), turnB};
        EXPECT_EQ(engine::Overlaps(a, b), overlaps) << "numberings " << i << ", " << j << ", gap " << gap;
        EXPECT_EQ(engine::Overlaps(b, a), overlaps) << "numberings " << i << ", " << j << ", gap " << gap;
      }
    }
  }
}

TEST(ShapesTest, BoxSphereAndSphereSphere) {
  struct Case {
    const char* what;
    Obb box;
    Sphere sphere;
    bool overlaps;
  };
  // The sphere overlaps when the box point nearest its centre is within the radius, touching
  // included. For the centre (1.5, 1.5, 0) that point is (1, 1, 0), 0.707 away, so a radius of 0.7
  // misses although the sphere's bounds meet the box. A yawed corner at 1.414 leaves a gap of
  // 0.086 to x = 1.5, which 0.1 reaches and 0.05 does not.
  const std::vector<Case> boxCases = {
      {"sphere inside", Box({0, 0, 0}), {{0.2f, 0, 0}, 0.1f}, true},
      {"touching a face", Box({0, 0, 0}), {{1.5f, 0, 0}, 0.5f}, true},
      {"off a face", Box({0, 0, 0}), {{1.6f, 0, 0}, 0.5f}, false},
      {"off a corner though inside its bounds", Box({0, 0, 0}), {{1.5f, 1.5f, 0}, 0.7f}, false},
      {"reaches a yawed corner", Box({0, 0, 0}, glm::vec3(1), {0, 45, 0}), {{1.5f, 0, 0}, 0.1f}, true},
      {"short of a yawed corner", Box({0, 0, 0}, glm::vec3(1), {0, 45, 0}), {{1.5f, 0, 0}, 0.05f}, false},
      {"negative extents count as positive", Box({0, 0, 0}, glm::vec3(-1)), {{1.5f, 0, 0}, 0.6f}, true},
  };
  for (const Case& c : boxCases) {
    EXPECT_EQ(engine::Overlaps(c.box, c.sphere), c.overlaps) << c.what;
    EXPECT_EQ(engine::Overlaps(c.sphere, c.box), c.overlaps) << c.what;
  }

  struct SphereCase {
    Sphere a;
    Sphere b;
    bool overlaps;
  };
  // The limit is the sum of the radii: 1 + 2 touches at a distance of 3, while centres 1.732 apart
  // are too far for 1 + 0.7.
  for (const SphereCase& c : std::vector<SphereCase>{
           {{{0, 0, 0}, 1}, {{3, 0, 0}, 2}, true},  // touching
           {{{0, 0, 0}, 1}, {{3.01f, 0, 0}, 2}, false},
           {{{0, 0, 0}, 5}, {{1, 1, 1}, 0.5f}, true},  // contained
           {{{0, 0, 0}, 1}, {{1, 1, 1}, 0.7f}, false},
       }) {
    EXPECT_EQ(engine::Overlaps(c.a, c.b), c.overlaps);
    EXPECT_EQ(engine::Overlaps(c.b, c.a), c.overlaps);
  }
}

TEST(ShapesTest, BoundsAndAabbOverlap) {
  // A yaw widens the bounds on x and z to 1.414 each way and leaves y at 1 either side of the
  // centre. The rotated values are compared with a tolerance, the sphere's whole numbers exactly.
  const Aabb yawed = engine::Bounds(Box({1, 2, 3}, glm::vec3(1), {0, 45, 0}));
  EXPECT_NEAR(yawed.min.x, 1 - kSqrt2, 1e-5f);
  EXPECT_NEAR(yawed.max.z, 3 + kSqrt2, 1e-5f);
  EXPECT_NEAR(yawed.min.y, 1, 1e-5f);
  EXPECT_NEAR(yawed.max.y, 3, 1e-5f);
  const Aabb ball = engine::Bounds(Sphere{{1, 1, 1}, 2});
  EXPECT_EQ(ball.min, glm::vec3(-1));
  EXPECT_EQ(ball.max, glm::vec3(3));

  const Aabb unit{{0, 0, 0}, {1, 1, 1}};
  EXPECT_TRUE(engine::Overlaps(unit, Aabb{{1, 1, 1}, {2, 2, 2}}));            // touching at a corner
  EXPECT_FALSE(engine::Overlaps(unit, Aabb{{0.5f, 0.5f, 1.1f}, {2, 2, 2}}));  // apart on z only
  EXPECT_TRUE(engine::Overlaps(unit, Aabb{{-1, 0.2f, 0.2f}, {3, 0.3f, 0.3f}}));
}

TEST(ShapesTest, Containment) {
  const Obb yawed = Box({0, 0, 0}, glm::vec3(1), {0, 45, 0});
  // The corner reaches 1.414 along x, so 1.4 is inside. The point (0.9, 0, 0.9) would be inside
  // the unturned cube, but lies 1.27 out along a face normal of the turned one, past its half
  // extent of 1.
  EXPECT_TRUE(engine::Contains(yawed, {1.4f, 0, 0}));
  EXPECT_FALSE(engine::Contains(yawed, {0.9f, 0, 0.9f}));
  EXPECT_TRUE(engine::Contains(Sphere{{0, 0, 0}, 1}, {0, 1, 0}));
  EXPECT_FALSE(engine::Contains(Sphere{{0, 0, 0}, 1}, {0.8f, 0.8f, 0}));
  EXPECT_TRUE(engine::Contains(Aabb{{0, 0, 0}, {1, 1, 1}}, {1, 0, 0.5f}));
  EXPECT_FALSE(engine::Contains(Aabb{{0, 0, 0}, {1, 1, 1}}, {1, 0, 1.5f}));
  const glm::vec3 closest = engine::ClosestPoint(yawed, {5, 0, 0});
  // The nearest point to one far out on x is on the vertical edge that the yaw turned towards it.
  EXPECT_NEAR(closest.x, kSqrt2, 1e-5f);
  EXPECT_NEAR(closest.z, 0, 1e-5f);
}

TEST(ShapesTest, RayPlane) {
  struct Case {
    const char* what;
    Ray ray;
    glm::vec3 normal;
    glm::vec3 point;
    std::optional<float> expected;
  };
  // The result is t in origin + t * direction, not a distance, so a direction of length 2 halves
  // it: 5 becomes 2.5. The slanted ray gives 4 although it travels about 5.66. A plane is hit from
  // either side, and a ray starting on it gives 0, which is a hit and not an empty result.
  const std::vector<Case> cases = {
      {"straight down to the ground", {{0, 5, 0}, {0, -1, 0}}, {0, 1, 0}, {0, 0, 0}, 5.0f},
      {"slanted", {{0, 4, 0}, {0, -1, 1}}, {0, 1, 0}, {0, 0, 0}, 4.0f},
      {"direction length scales t", {{0, 5, 0}, {0, -2, 0}}, {0, 1, 0}, {0, 0, 0}, 2.5f},
      {"plane from below", {{0, -3, 0}, {0, 1, 0}}, {0, 1, 0}, {0, 1, 0}, 4.0f},
      {"pointing away", {{0, 5, 0}, {0, 1, 0}}, {0, 1, 0}, {0, 0, 0}, std::nullopt},
      {"parallel", {{0, 5, 0}, {1, 0, 0}}, {0, 1, 0}, {0, 0, 0}, std::nullopt},
      {"starting on the plane", {{3, 0, 3}, {0, -1, 0}}, {0, 1, 0}, {0, 0, 0}, 0.0f},
      {"zero normal", {{0, 5, 0}, {0, -1, 0}}, {0, 0, 0}, {0, 0, 0}, std::nullopt},
      {"zero direction", {{0, 5, 0}, {0, 0, 0}}, {0, 1, 0}, {0, 0, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<float> hit = engine::RayPlane(c.ray, c.normal, c.point);
    // This must be an ASSERT: it ends the test on a mismatch, so the expected value is known to
    // exist when it is read below.
    ASSERT_EQ(hit.has_value(), c.expected.has_value()) << c.what;
    if (hit) {
      EXPECT_NEAR(*hit, *c.expected, 1e-5f) << c.what;
    }
  }
  const Ray slanted{{0, 4, 0}, {0, -1, 1}};
  // With t = 4 the point is (0, 4 - 4, 0 + 4), which holds only if GetPoint and RayPlane both use
  // the direction at its given length.
  const glm::vec3 hitPoint = slanted.GetPoint(*engine::RayPlane(slanted, {0, 1, 0}, {0, 0, 0}));
  EXPECT_NEAR(glm::length(hitPoint - glm::vec3(0, 0, 4)), 0.0f, 1e-5f);
}

}  // namespace
