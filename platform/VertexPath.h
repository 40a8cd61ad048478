// A BezierPath sampled into evenly spaced vertices, for fast queries by distance along the loop.
// Built once, then read every frame by many followers: lookups are O(log n) and never allocate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/BezierPath.h"
#include "platform/PathRotationMemo.h"
#include "platform/Transform.h"

namespace engine {

// EndOfPathInstruction (PathRotationMemo.h): what a follower does with a distance outside
// [0, Length]: wrap round the loop (Loop), run back and forth (Reverse), or stay at the end (Stop).

class VertexPath {
 public:
  // Samples `path` into vertices about `spacing` world units apart (never further: the count is
  // rounded up, with at least 4 vertices). `up` is the path's normal used for rotations; leave it
  // zero to derive it from the loop's plane (+y for a loop in a horizontal plane, and for loops
  // with no clear plane). Throws std::invalid_argument for a spacing that is not positive and
  // finite, a spacing so small the path would need more than kMaxVertices, or a path of zero length.
  explicit VertexPath(const BezierPath& path, float spacing = 0.5f, glm::vec3 up = glm::vec3(0.0f));

  static constexpr std::size_t kMaxVertices = 200000;

  // Length of the closed vertex loop (including the edge from the last vertex back to the first).
  float Length() const { return cumulative.back(); }
  std::size_t VertexCount() const { return vertices.size(); }
  const std::vector<glm::vec3>& Vertices() const { return vertices; }
  glm::vec3 Up() const { return up; }

  // A follower's travel, kept in double precision so that it grows exactly for as long as a game
  // runs, as the single-precision distance the queries below take: the remainder within one lap
  // under Loop ([0, Length)), within one run there and back under Reverse ([0, 2 Length)),
  // clamped to [0, Length] under Stop. The remainder is exact (the lap count times the length is
  // exact in double below 2^29 laps); only the final rounding to single precision is not, so two
  // travels a whole lap apart give the very same bits. NaN or infinite travel counts as 0.
  float DistanceOnPath(double travel, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;

  // Queries by distance along the path from the first anchor. With the default Loop any distance
  // maps onto the loop (d mod Length, into [0, Length)). Stop clamps to [0, Length]. Reverse runs
  // forward then back, so the direction (and rotation) flips on the way back. NaN or infinite
  // distances count as 0. Points and directions are interpolated linearly between the two
  // surrounding vertices.
  glm::vec3 GetPointAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  glm::vec3 GetDirectionAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  // LookRotation(direction, Up()): +z along the direction of travel, +y towards the path's up.
  // Everything riding on a follower asks for the rotation at the follower's distance in the same
  // frame: recent answers are remembered by the exact distance (PathRotationMemo), so the stack
  // costs one search, not one each, and a remembered answer is found inline.
  glm::quat GetRotationAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const {
    PathRotationMemo::Entry& slot = memo.Slot(distance, end);
    if (PathRotationMemo::Answers(slot, distance, end)) return slot.rotation;
    return WorkOut(slot, distance, end, Locate(distance, end)).rotation;
  }
  // t.SetRotation(GetRotationAtDistance(distance, end)), to the bit, with the normalisation the
  // memo keeps: a stack of riders turned to one distance normalises once, not once each.
  void TurnToDistance(Transform& t, float distance, EndOfPathInstruction end) const;
  // GetPointAtDistance and GetRotationAtDistance in one search, with the same results, and
  // glm::normalize(rotation) for Transform::SetRotation(q, normalizedQ).
  void GetPointAndRotationAtDistance(float distance, EndOfPathInstruction end, glm::vec3& point, glm::quat& rotation,
                                     glm::quat& normalized) const;

  // Distance along the path, in [0, Length), of the point on the path nearest to worldPoint
  // (checks every edge; O(n), meant for placement rather than per-frame use).
  float GetClosestDistanceAlongPath(glm::vec3 worldPoint) const;
  glm::vec3 GetClosestPointOnPath(glm::vec3 worldPoint) const;

 private:
  struct Location {
    std::size_t from;  // vertex index before the point
    std::size_t to;    // vertex index after it (wraps to 0 on the closing edge)
    float t;           // fraction along that edge
    float sign;        // -1 while running backwards under Reverse
  };
  Location Locate(float distance, EndOfPathInstruction end) const;
  glm::vec3 DirectionAt(const Location& at) const;
  // LookRotation of the direction at `at`, remembered in `slot` (the memo's slot for distance, end).
  const PathRotationMemo::Entry& WorkOut(PathRotationMemo::Entry& slot, float distance, EndOfPathInstruction end,
                                         const Location& at) const;
  void ClosestOnEdges(glm::vec3 worldPoint, std::size_t& edge, float& t) const;

  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> directions;  // unit tangent at each vertex
  std::vector<float> cumulative;      // distance of vertex i; one extra entry holds the full length
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  glm::vec3 safeUp{0.0f, 1.0f, 0.0f};  // math::SafeNormalize(up), which every rotation needs
  double verticesPerLength = 0.0;      // for the first guess of a distance's edge
  double inverseLength = 0.0;          // 1 / Length(), for wrapping far distances
  mutable PathRotationMemo memo;
};

}  // namespace engine
