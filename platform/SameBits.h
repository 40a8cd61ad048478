// SameBits: whether two values of a trivially copyable type hold the same bytes, compared in 8-
// and 4-byte words. It keeps std::memcmp's answer, to the bit, for the few-byte values (vectors,
// quaternions, floats) that the trigger system compares several times per moving collider per
// step: a memcmp of 12 or 16 bytes is a library call that gcc does not always inline, and these
// compares were worth about 2,300 instructions of a late courier frame (3 %) when measured with
// callgrind against memcmp. Bytes, not values: -0 differs from 0, and a NaN matches the same NaN.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace engine {

template <class T>
[[gnu::always_inline]] inline bool SameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  constexpr std::size_t n = sizeof(T);
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  std::uint64_t diff = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t u, v;
    std::memcpy(&u, x + i, 8);
    std::memcpy(&v, y + i, 8);
    diff |= u ^ v;
  }
  for (; i + 4 <= n; i += 4) {
    std::uint32_t u, v;
    std::memcpy(&u, x + i, 4);
    std::memcpy(&v, y + i, 4);
    diff |= u ^ v;
  }
  for (; i < n; ++i) diff |= static_cast<unsigned>(x[i] ^ y[i]);
  return diff == 0;
}

}  // namespace engine
