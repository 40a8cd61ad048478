// World-space trigger volumes (oriented boxes, spheres, axis-aligned boxes) and their overlap tests,
// plus a ray/plane helper. Touching counts as overlapping. Pure maths, no scene objects.
#pragma once

#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Box of size 2 * halfExtents, turned by rotation about its center. Negative extents count as
// their absolute value; a non-unit rotation is normalised before use.
struct Obb {
  glm::vec3 center{0.0f};
  glm::vec3 halfExtents{0.5f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// A negative radius counts as its absolute value.
struct Sphere {
  glm::vec3 center{0.0f};
  float radius = 0.5f;
};

struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

// Every corner coordinate is finite (a volume that is not touches nothing). Inline and without
// branches: the trigger system asks for every volume that changed.
inline bool IsFinite(const Aabb& b) {
  // v - v is zero for a finite v and NaN for an infinite one or NaN, and NaN spreads through sums.
  const float zero = ((b.min.x - b.min.x) + (b.min.y - b.min.y) + (b.min.z - b.min.z)) +
                     ((b.max.x - b.max.x) + (b.max.y - b.max.y) + (b.max.z - b.max.z));
  return zero == 0.0f;
}

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};

  glm::vec3 GetPoint(float t) const { return origin + direction * t; }
};

// A box with its axes worked out (its normalised rotation as a matrix) and its extents made
// positive, for a box that is tested many times. Overlaps and Bounds on it give exactly what they
// give on the Obb it was made from. Make it with AxesOf; a box that only moves may then change
// `center` alone, as the rest does not depend on it.
struct ObbAxes {
  glm::vec3 center{0.0f};
  glm::vec3 halfExtents{0.5f};  // absolute values
  glm::mat3 axes{1.0f};         // columns: the box's x, y and z directions
  // rows[r][i] = axes[i][r], and a zero: the box/box test loads each row into one register.
  float rows[3][4] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
};
ObbAxes AxesOf(const Obb& box);

// Separating-axis test over the 15 candidate axes. Edge-pair axes of (nearly) parallel edges
// degenerate to zero; a small slack keeps them from reporting a false separation.
bool Overlaps(const Obb& a, const Obb& b);
bool Overlaps(const ObbAxes& a, const ObbAxes& b);
// The part of the box/box test of a against b (in that order) that depends on their axes and
// extents alone. It holds for any centers while neither box turns or changes size, so a pair
// that only slides can keep it. Fill it with PairTermsOf.
struct ObbPairTerms {
  // Three floats a row and a fourth that is never read: the cosines between the axes by rows
  // and by columns, then the sums each separation test compares a distance against.
  alignas(16) float row[3][4];
  alignas(16) float column[3][4];
  alignas(16) float faceReachA[4];
  alignas(16) float faceReachB[4];
  alignas(16) float edgeReach[3][4];
};
ObbPairTerms PairTermsOf(const ObbAxes& a, const ObbAxes& b);
// Overlaps(a, b), bit for bit, given PairTermsOf of boxes with a's and b's axes and extents.
bool Overlaps(const ObbAxes& a, const ObbAxes& b, const ObbPairTerms& terms);
bool Overlaps(const Obb& box, const Sphere& sphere);
bool Overlaps(const Sphere& sphere, const Obb& box);
bool Overlaps(const Sphere& a, const Sphere& b);
// Inline: broad phases call it for every candidate pair.
inline bool Overlaps(const Aabb& a, const Aabb& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y && a.min.z <= b.max.z &&
         b.min.z <= a.max.z;
}

// Smallest axis-aligned box containing the shape. Bounds of an ObbAxes are its center minus and
// plus ReachOf(box), which depends only on the axes and extents: a box that only moved keeps it.
Aabb Bounds(const Obb& box);
Aabb Bounds(const ObbAxes& box);
glm::vec3 ReachOf(const ObbAxes& box);
Aabb Bounds(const Sphere& sphere);

// Point tests; points on the surface are inside.
bool Contains(const Obb& box, glm::vec3 point);
bool Contains(const Sphere& sphere, glm::vec3 point);
bool Contains(const Aabb& box, glm::vec3 point);

// Point of the box (surface or inside) nearest to `point`.
glm::vec3 ClosestPoint(const Obb& box, glm::vec3 point);

// Ray parameter t >= 0 where the ray meets the plane (the hit is ray.GetPoint(t); t is in units of
// the direction's length). nullopt when the ray is parallel to the plane, points away from it, or
// the normal or direction is zero. A ray starting on the plane (and not lying in it) hits at t = 0.
std::optional<float> RayPlane(const Ray& ray, glm::vec3 planeNormal, glm::vec3 planePoint);

}  // namespace engine
