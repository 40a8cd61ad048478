// Tests for SameBits: the word-by-word byte compare gives std::memcmp's answer for every size and
// for the float cases where comparing bytes and comparing values differ.
#include "platform/SameBits.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace {

using engine::SameBits;

template <std::size_t N>
void CheckEverySingleByteChange(std::mt19937& rnd) {
  std::array<unsigned char, N> a{};
  for (auto& b : a) b = static_cast<unsigned char>(rnd());
  std::array<unsigned char, N> b = a;
  EXPECT_TRUE(SameBits(a, b)) << N << " bytes";
  for (std::size_t i = 0; i < N; ++i) {
    b = a;
    b[i] = static_cast<unsigned char>(b[i] ^ (1u << (rnd() % 8)));
    EXPECT_EQ(SameBits(a, b), std::memcmp(&a, &b, N) == 0) << N << " bytes, byte " << i;
    EXPECT_FALSE(SameBits(a, b)) << N << " bytes, byte " << i;
  }
}

TEST(SameBitsTest, EverySizeAndEveryByteAnswersAsMemcmp) {
  // The 8-byte words, the 4-byte word and the single bytes after them all take part.
  std::mt19937 rnd(11);
  CheckEverySingleByteChange<1>(rnd);
  CheckEverySingleByteChange<3>(rnd);
  CheckEverySingleByteChange<4>(rnd);
  CheckEverySingleByteChange<7>(rnd);
  CheckEverySingleByteChange<8>(rnd);
  CheckEverySingleByteChange<12>(rnd);
  CheckEverySingleByteChange<13>(rnd);
  CheckEverySingleByteChange<16>(rnd);
  CheckEverySingleByteChange<28>(rnd);
}

TEST(SameBitsTest, FloatsCompareAsBytesNotAsValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float a, b;
    bool same;
  };
  const Case cases[] = {
      {"equal values", 1.5f, 1.5f, true},
      {"zero and minus zero are equal values but other bytes", 0.0f, -0.0f, false},
      {"a NaN and the same NaN", nan, nan, true},
      {"a NaN and its negation", nan, -nan, false},
      {"neighbouring floats", 1.0f, std::nextafter(1.0f, 2.0f), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameBits(c.a, c.b), c.same) << c.what;
    EXPECT_EQ(SameBits(c.a, c.b), std::memcmp(&c.a, &c.b, sizeof(float)) == 0) << c.what;
  }
  // The engine's vectors and quaternions, one component off at a time.
  const glm::vec3 v(1.0f, -2.0f, 3.0f);
  const glm::quat q(0.5f, 0.5f, -0.5f, 0.5f);
  EXPECT_TRUE(SameBits(v, glm::vec3(1.0f, -2.0f, 3.0f)));
  EXPECT_TRUE(SameBits(q, glm::quat(0.5f, 0.5f, -0.5f, 0.5f)));
  for (int i = 0; i < 3; ++i) {
    glm::vec3 w = v;
    w[i] = -w[i];
    EXPECT_FALSE(SameBits(v, w)) << "vector component " << i;
  }
  for (int i = 0; i < 4; ++i) {
    glm::quat r = q;
    r[i] = std::nextafter(r[i], 1.0f);
    EXPECT_FALSE(SameBits(q, r)) << "quaternion component " << i;
  }
}

}  // namespace
