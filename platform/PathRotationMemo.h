// PathRotationMemo: the rotations a VertexPath was last asked for, by exact distance and ending,
// each with glm::normalize of it. It is kept because everything riding on a follower (a stack of
// carried boxes) asks for the rotation at the follower's distance in the same frame: the stack
// then costs one search and one normalisation, not one of each per rider: every question worked
// out afresh costs about 39,800 instructions more per late courier frame under callgrind. Answers
// never go stale, since a path never changes. Using it makes the path's const queries unsafe to
// share across threads, which the engine never does. VertexPathTest checks remembered answers
// against fresh ones, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

enum class EndOfPathInstruction { Loop, Reverse, Stop };

class PathRotationMemo {
 public:
  struct Entry {
    std::uint32_t bits = 0;  // the distance's bits
    EndOfPathInstruction end = EndOfPathInstruction::Loop;
    bool valid = false;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat normalized{1.0f, 0.0f, 0.0f, 0.0f};  // glm::normalize(rotation)
  };

  // The one entry that may hold the answer for (distance, end): its answer when `Answers`, else
  // the place for a fresh one.
  Entry& Slot(float distance, EndOfPathInstruction end) {
    const std::uint32_t bits = Bits(distance);
    // Fibonacci hashing: followers often ride a fixed spacing apart, so their distances share most
    // low bits; the multiply spreads every bit into the top ones, which pick the slot.
    const std::uint32_t key = bits ^ (static_cast<std::uint32_t>(end) << 29);
    return entries[(key * 0x9E3779B1u) >> (32 - kBits)];
  }
  static bool Answers(const Entry& e, float distance, EndOfPathInstruction end) {
    return e.valid && e.bits == Bits(distance) && e.end == end;
  }
  static void Fill(Entry& e, float distance, EndOfPathInstruction end, const glm::quat& rotation) {
    e = Entry{Bits(distance), end, true, rotation, glm::normalize(rotation)};
  }

 private:
  static std::uint32_t Bits(float distance) {
    std::uint32_t bits;
    std::memcpy(&bits, &distance, sizeof bits);
    return bits;
  }
  // Sized for a dozen followers on one path, each asked about this frame's distance and (by
  // objects riding on a follower that move before it) the last one.
  static constexpr unsigned kBits = 8;
  Entry entries[std::size_t{1} << kBits];
};

}  // namespace engine
