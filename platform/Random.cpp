// PCG32 (XSH-RR output, 64-bit LCG state, one fixed stream) and unbiased range mapping.
// Everything is integer arithmetic or exact float division, so results match across platforms.
#include "platform/Random.h"

#include <algorithm>

namespace engine {

namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
// Odd stream increment; one stream is enough since seeds already pick the starting point.
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

}  // namespace

Random::Random(std::uint64_t seed) { Seed(seed); }

void Random::Seed(std::uint64_t seed) {
  // The reference PCG seeding: step once from zero, add the seed, step again, so nearby seeds
  // do not start on nearby states.
  state = 0;
  NextUInt();
  state += seed;
  NextUInt();
}

std::uint32_t Random::NextUInt() {
  const std::uint64_t old = state;
  state = old * kMultiplier + kIncrement;
  const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<std::uint32_t>(old >> 59u);
  return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

float Random::Value() {
  // 24 bits fit a float's mantissa exactly, and dividing by 2^24 - 1 reaches both 0 and 1.
  return static_cast<float>(NextUInt() >> 8u) / 16777215.0f;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejecting the first (2^32 mod span) raw values leaves a whole number of copies of the span.
  const std::uint32_t threshold = static_cast<std::uint32_t>(0u - span) % span;
  std::uint32_t draw = NextUInt();
  while (draw < threshold) draw = NextUInt();
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + draw % span);
}

float Random::Range(float minInclusive, float maxInclusive) {
  const float low = std::min(minInclusive, maxInclusive);
  const float high = std::max(minInclusive, maxInclusive);
  const float t = Value();
  // Weighting both ends hits each bound exactly and cannot overflow on huge ranges.
  const float value = low * (1.0f - t) + high * t;
  return std::clamp(value, low, high);  // rounding must not step past a bound
}

}  // namespace engine
