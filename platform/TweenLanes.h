// TweenLanes: the quaternion and vector arithmetic of running tweens on SSE lanes where the build
// has them (platform/Simd.h decides), glm values elsewhere. It is kept because the tween phase
// turns and moves a few hundred objects a frame late in a courier game, and the lanes save moving
// each float in and out of scalars: about 700 instructions of a late frame under callgrind. The
// lane products and sums are the float operations glm's code does one component at a time, in the
// same order, so both branches give glm's results bit for bit; TweenLanesTest checks that on
// fixed-seed random values, and the SIMD-off build runs the same test on the plain branch.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Simd.h"

namespace engine::tweenlanes {

#if COURIER_SSE2

struct Lanes {
  __m128 m;  // x, y, z, w: glm's order in memory
};
inline Lanes Load(const glm::quat& q) { return {_mm_loadu_ps(&q.x)}; }
inline Lanes Load(const float* lanes) { return {_mm_load_ps(lanes)}; }  // 16-byte aligned, x y z w
inline glm::quat ToGlm(Lanes q) {
  glm::quat out;
  _mm_storeu_ps(&out.x, q.m);
  return out;
}
// glm's q * s and q + p.
inline Lanes Scaled(Lanes q, float s) { return {_mm_mul_ps(q.m, _mm_set1_ps(s))}; }
inline Lanes operator+(Lanes a, Lanes b) { return {_mm_add_ps(a.m, b.m)}; }
// glm::length(q), sqrt((w*w + x*x) + (y*y + z*z)): the two pairs side by side, their sum, its
// root (correctly rounded, as std::sqrt's).
inline float Length(Lanes q) {
  const __m128 squares = _mm_mul_ps(q.m, q.m);
  const __m128 pairs = _mm_add_ps(squares, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(0, 1, 2, 3)));
  const __m128 dot = _mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 1, 1, 1)));
  return _mm_cvtss_f32(_mm_sqrt_ss(dot));
}
// math::Clamp01: 0 below 0, 1 above 1, anything else (NaN too) as it is. maxss and minss give
// their second operand when the comparison fails, so NaN and -0 pass.
inline float ClampUnit(float v) {
  return _mm_cvtss_f32(_mm_min_ss(_mm_set_ss(1.0f), _mm_max_ss(_mm_setzero_ps(), _mm_set_ss(v))));
}
// a + span * t on three lanes (a and span 16-byte aligned, their fourth lane unused): glm's
// a + (b - a) * t for a span worked out once as b - a.
inline glm::vec3 LerpFree(const float* a, const float* span, float t) {
  const __m128 p = _mm_add_ps(_mm_load_ps(a), _mm_mul_ps(_mm_load_ps(span), _mm_set1_ps(t)));
  glm::vec3 out;
  _mm_storel_pi(reinterpret_cast<__m64*>(&out.x), p);
  out.z = _mm_cvtss_f32(_mm_movehl_ps(p, p));
  return out;
}

#else

struct Lanes {
  glm::quat m;
};
inline Lanes Load(const glm::quat& q) { return {q}; }
inline Lanes Load(const float* lanes) { return {glm::quat(lanes[3], lanes[0], lanes[1], lanes[2])}; }
inline glm::quat ToGlm(Lanes q) { return q.m; }
inline Lanes Scaled(Lanes q, float s) { return {q.m * s}; }
inline Lanes operator+(Lanes a, Lanes b) { return {a.m + b.m}; }
inline float Length(Lanes q) { return glm::length(q.m); }
inline float ClampUnit(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline glm::vec3 LerpFree(const float* a, const float* span, float t) {
  return glm::vec3(a[0], a[1], a[2]) + glm::vec3(span[0], span[1], span[2]) * t;
}

#endif

// glm::normalize: q times one over its length, or the identity when the length is not positive.
[[gnu::always_inline]] inline Lanes Normalized(Lanes q) {
  const float length = Length(q);
  if (length <= 0.0f) return Load(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  return Scaled(q, 1.0f / length);
}
// Normalized for a q whose length is known to be near one (or NaN), never zero: the identity case
// cannot come up and is not tested for.
[[gnu::always_inline]] inline Lanes Renormalized(Lanes q) { return Scaled(q, 1.0f / Length(q)); }

}  // namespace engine::tweenlanes
