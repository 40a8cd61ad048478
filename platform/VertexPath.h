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
#include "platform/Transform.h"

namespace engine {

// What a follower does with a distance outside [0, Length]: wrap round the loop, run back and
// forth, or stay at the end.
enum class EndOfPathInstruction { Loop, Reverse, Stop };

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
  // Everything riding on a follower asks for the rotation at the follower's distance in the same frame:
  // recent answers are remembered by the exact distance, so the stack costs one search, not one
  // each, and a remembered answer is found inline.
  glm::quat GetRotationAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const {
    std::uint32_t bits;
    const RotationMemo& slot = MemoSlot(distance, end, bits);
    if (slot.Answers(bits, end)) return slot.rotation;
    return RotationNotRemembered(distance, end).rotation;
  }
  // The same rotation, and glm::normalize of it as Transform::SetRotation would compute it: the
  // stack of riders that turns with one follower then normalises it once, not once per rider.
  void GetRotationAtDistance(float distance, EndOfPathInstruction end, glm::quat& rotation,
                             glm::quat& normalized) const {
    std::uint32_t bits;
    const RotationMemo* slot = &MemoSlot(distance, end, bits);
    if (!slot->Answers(bits, end)) slot = &RotationNotRemembered(distance, end);
    rotation = slot->rotation;
    normalized = slot->normalized;
  }
  // t.SetRotation(GetRotationAtDistance(distance, end)), to the bit, with the normalisation the
  // path remembers: a stack of riders turned to one distance normalises once, not once each.
  void TurnToDistance(Transform& t, float distance, EndOfPathInstruction end) const;
  // GetPointAtDistance and GetRotationAtDistance in one search, with the same results, and
  // glm::normalize(rotation) for Transform::SetRotation(q, normalizedQ).
  void GetPointAndRotationAtDistance(float distance, EndOfPathInstruction end, glm::vec3& point, glm::quat& rotation,
                                     glm::quat& normalized) const;

  // Works out the rotations at these distances before anyone asks and remembers them, as if each
  // had been asked for once. Every rotation ends a chain of square roots and divisions; worked
  // out side by side (four to a SIMD register where the CPU has one) the chains overlap, where
  // one question after another waits for each in turn. The answers have the very bits of the
  // one-by-one ones; a distance whose direction needs a fallback is left to be asked.
  void RememberRotations(std::span<const float> distances, EndOfPathInstruction end) const;
  // Whether the rotation at (distance, end) is remembered now, so that asking costs no search.
  bool RemembersRotation(float distance, EndOfPathInstruction end) const {
    std::uint32_t bits;
    const RotationMemo& slot = MemoSlot(distance, end, bits);
    return slot.Answers(bits, end) || FindSpare(bits, end) != nullptr;
  }

  // Distance along the path, in [0, Length), of the point on the path nearest to worldPoint
  // (checks every edge; O(n), meant for placement rather than per-frame use).
  float GetClosestDistanceAlongPath(glm::vec3 worldPoint) const;
  glm::vec3 GetClosestPointOnPath(glm::vec3 worldPoint) const;

 private:
  // Recent rotations by exact distance (the answers never change: the path is immutable). Makes
  // the const queries unsafe to share across threads, which the engine never does.
  struct RotationMemo {
    std::uint32_t bits = 0;
    EndOfPathInstruction end = EndOfPathInstruction::Loop;
    bool valid = false;
    bool hasPoint = false;    // the point memo at the same index holds the point at this distance
    std::uint32_t batch = 0;  // the RememberRotations call that wrote it (0: none)
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat normalized{1.0f, 0.0f, 0.0f, 0.0f};  // glm::normalize(rotation)
    // Holds the answer for the distance with these bits and this ending.
    bool Answers(std::uint32_t distanceBits, EndOfPathInstruction ending) const {
      return valid && bits == distanceBits && end == ending;
    }
  };
  struct Location {
    std::size_t from;  // vertex index before the point
    std::size_t to;    // vertex index after it (wraps to 0 on the closing edge)
    float t;           // fraction along that edge
    float sign;        // -1 while running backwards under Reverse
  };
  Location Locate(float distance, EndOfPathInstruction end) const;
  glm::vec3 DirectionAt(const Location& at) const;
  // LookRotation of the direction at `at`, remembered for (bits, end) whose home slot is `home`;
  // for a question the memo does not answer.
  const RotationMemo& WorkOut(RotationMemo& home, std::uint32_t bits, EndOfPathInstruction end,
                              const Location& at) const;
  RotationMemo& MemoSlot(float distance, EndOfPathInstruction end, std::uint32_t& bits) const {
    std::memcpy(&bits, &distance, sizeof bits);
    // Fibonacci hashing: followers often ride a fixed spacing apart, so their distances share most low
    // bits; the multiply spreads every bit into the top ones, which pick the slot.
    const std::uint32_t key = bits ^ (static_cast<std::uint32_t>(end) << 29);
    return rotationMemo[(key * 0x9E3779B1u) >> (32 - kRotationMemoBits)];
  }
  // For a question whose home slot does not answer: a spare's answer, or a fresh one.
  const RotationMemo& RotationNotRemembered(float distance, EndOfPathInstruction end) const;
  // The entry answering (bits, end) outside its home slot, in the spare slots, or nullptr.
  const RotationMemo* FindSpare(std::uint32_t bits, EndOfPathInstruction end) const;
  // Where a new answer for this home slot goes: the home slot, unless it holds an answer of the
  // last RememberRotations call, which must stay until the next one; then a spare slot. `point`
  // is the point memo entry at the same place.
  RotationMemo& SlotToFill(RotationMemo& home, glm::vec3*& point) const;
  void ClosestOnEdges(glm::vec3 worldPoint, std::size_t& edge, float& t) const;

  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> directions;  // unit tangent at each vertex
  std::vector<float> cumulative;      // distance of vertex i; one extra entry holds the full length
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  glm::vec3 safeUp{0.0f, 1.0f, 0.0f};  // math::SafeNormalize(up), which every rotation needs
  double verticesPerLength = 0.0;      // for the first guess of a distance's edge
  double inverseLength = 0.0;          // 1 / Length(), for wrapping far distances
  // Sized for a dozen followers on one path, each asked about this frame's distance and (by
  // objects riding on a follower that move before it) the last one. With 256 slots, two of a
  // frame's dozen distances share a slot in about one frame in five; the spare slots keep both,
  // so that the riders of the two followers do not push them out of the slot in turn, each push
  // a fresh search.
  static constexpr unsigned kRotationMemoBits = 8;
  static constexpr std::size_t kRotationMemoSize = std::size_t{1} << kRotationMemoBits;
  static constexpr std::size_t kSpareSlots = 16;
  mutable RotationMemo rotationMemo[kRotationMemoSize + kSpareSlots];
  // Points worked out ahead with their rotations (RememberRotations), so that a follower's move
  // needs no search at all. Apart from the rotations, which riders ask for on their own.
  mutable glm::vec3 pointMemo[kRotationMemoSize + kSpareSlots];
  mutable std::uint32_t memoBatch = 0;  // RememberRotations calls so far
  mutable std::size_t nextSpare = 0;    // the spare slot filled next, in turn
};

}  // namespace engine
