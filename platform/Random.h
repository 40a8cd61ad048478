// The game's only source of randomness: a seedable PCG32 generator with its own range mapping, so a
// seed gives the same sequence on every compiler and standard library. Not for cryptography.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1);

  // Restarts the sequence for `seed`; equal seeds give equal sequences.
  void Seed(std::uint64_t seed);

  // Uniform integer in [minInclusive, maxExclusive). An empty range (max <= min) returns min
  // without drawing, so callers can pass a count of zero safely.
  int Range(int minInclusive, int maxExclusive);

  // Uniform float between the bounds, both included; the bounds may come in either order.
  float Range(float minInclusive, float maxInclusive);

  // Uniform float in [0, 1], both ends included (24-bit resolution).
  float Value();

  // Next raw 32-bit output.
  std::uint32_t NextUInt();

  // Generator state, for saving; SetState(State()) resumes exactly where it left off.
  std::uint64_t State() const { return state; }
  void SetState(std::uint64_t savedState) { state = savedState; }

 private:
  std::uint64_t state = 0;
};

}  // namespace engine
