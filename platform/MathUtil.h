// Angle, rotation and interpolation helpers on top of GLM, in the engine's conventions.
// Pure maths: no scene objects. Left-handed, y up, +z forward, +x right; angles in DEGREES.
#pragma once

#include <algorithm>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include "platform/Simd.h"

namespace engine::math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};

// Builds a quaternion from components in x, y, z, w order, whatever order the GLM constructor uses
// (it changed between GLM releases). Serialised rotations are stored x, y, z, w.
glm::quat QuatXYZW(float x, float y, float z, float w);

// Rotation of `degrees` about `axis` (need not be unit length; a zero axis gives identity).
// Positive angles about +y turn +z towards +x.
glm::quat AngleAxis(float degrees, glm::vec3 axis);

// degrees = (pitch about x, yaw about y, roll about z), applied roll first, then pitch, then yaw:
// Euler(e) == AngleAxis(e.y, up) * AngleAxis(e.x, right) * AngleAxis(e.z, forward).
glm::quat Euler(glm::vec3 degrees);

// Inverse of Euler. Each angle is in [0, 360); pitch comes back in [0, 90] or [270, 360). At the
// gimbal lock (pitch of +-90) roll is reported as 0 and yaw absorbs it.
glm::vec3 EulerAngles(glm::quat q);

// Rotation that maps +z onto `forward` and +y as close to `up` as possible. A zero forward gives
// identity; a forward parallel to up falls back to the shortest-arc turn from +z.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = kUp);
// LookRotation(forward, up) for a caller that keeps SafeNormalize(up) at hand (a path's fixed up):
// `safeUp` must be exactly that value. Same results, one square root and division fewer.
glm::quat LookRotationSafeUp(glm::vec3 forward, glm::vec3 safeUp);

// Shortest-arc rotation turning direction `from` onto direction `to` (identity if either is zero).
glm::quat FromToRotation(glm::vec3 from, glm::vec3 to);

// Angle in degrees in [0, 180] between two rotations (q and -q are the same rotation).
float Angle(glm::quat a, glm::quat b);

// Rotates `from` towards `to` by at most maxDegreesDelta, never past `to`. A negative delta turns
// away from `to`, stopping at the opposite rotation.
glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegreesDelta);

// Spherical interpolation along the shortest path; t is clamped to [0, 1]; result is normalised.
glm::quat Slerp(glm::quat a, glm::quat b, float t);

// Linear interpolation with t clamped to [0, 1].
float Lerp(float a, float b, float t);
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t);

float Clamp01(float value);

// Where `value` lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);

// Moves current towards target by at most maxDelta without overshooting.
float MoveTowards(float current, float target, float maxDelta);

// Wraps t into [0, length). A length <= 0 gives 0.
float Repeat(float t, float length);

// Critically damped spring towards target (the Game Programming Gems 4 ch. 1.10 approximation).
// `velocity` is the caller's state, carried from call to call. smoothTime is roughly the time to
// reach the target and is clamped to at least 0.0001. deltaTime <= 0 moves nothing. Never
// overshoots the target. The change per call is limited to maxSpeed * smoothTime (for vectors:
// the change's length); pass kInfinity for no cap, a negative maxSpeed counts as 0. deltaTime has
// no default on purpose: the engine has no global clock, and a defaulted maxSpeed would let a
// five-argument call pass a frame time as a speed.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
// The parts of a vector SmoothDamp step that depend only on smoothTime, maxSpeed and deltaTime. A
// caller that steps with the same three values frame after frame (carried cargo) keeps them and
// saves two dependent divisions per step; the step's results are the same to the bit.
struct SmoothDampCoefficients {
  float omega = 0.0f;
  float decay = 0.0f;
  float maxChange = 0.0f;
};
inline SmoothDampCoefficients SmoothDampCoefficientsFor(float smoothTime, float maxSpeed, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  return {omega, decay, std::max(0.0f, maxSpeed) * smoothTime};
}
[[gnu::always_inline]] inline glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity,
                                                   const SmoothDampCoefficients& k, float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
#if COURIER_SSE2
  // The usual call, with no cap (carried cargo, every frame), in the lanes of one register: each
  // lane does the float operations of the code below in its order, so the results are the same
  // to the bit.
  if (!(k.maxChange < kInfinity)) {
    const __m128 c = _mm_setr_ps(current.x, current.y, current.z, 0.0f);
    const __m128 tg = _mm_setr_ps(target.x, target.y, target.z, 0.0f);
    const __m128 omega = _mm_set1_ps(k.omega), decay = _mm_set1_ps(k.decay);
    __m128 v = _mm_setr_ps(velocity.x, velocity.y, velocity.z, 0.0f);
    const __m128 change = _mm_sub_ps(c, tg);
    const __m128 temp = _mm_mul_ps(_mm_add_ps(v, _mm_mul_ps(omega, change)), _mm_set1_ps(deltaTime));
    v = _mm_mul_ps(_mm_sub_ps(v, _mm_mul_ps(omega, temp)), decay);
    const __m128 out = _mm_add_ps(_mm_sub_ps(c, change), _mm_mul_ps(_mm_add_ps(change, temp), decay));
    // glm::dot: (x + y) + z. Past the target: stop on it.
    const __m128 p = _mm_mul_ps(_mm_sub_ps(tg, c), _mm_sub_ps(out, tg));
    const __m128 xy = _mm_add_ss(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)));
    if (_mm_cvtss_f32(_mm_add_ss(xy, _mm_movehl_ps(p, p))) > 0.0f) {
      velocity = glm::vec3(0.0f);
      return target;
    }
    alignas(16) float lanes[2][4];
    _mm_store_ps(lanes[0], v);
    _mm_store_ps(lanes[1], out);
    velocity = glm::vec3(lanes[0][0], lanes[0][1], lanes[0][2]);
    return glm::vec3(lanes[1][0], lanes[1][1], lanes[1][2]);
  }
#endif
  glm::vec3 change = current - target;
  // No length can exceed an unlimited speed's bound: skip the square root (the usual call).
  if (k.maxChange < kInfinity) {
    const float changeLength = glm::length(change);
    if (changeLength > k.maxChange) change *= k.maxChange / changeLength;
  }
  const glm::vec3 cappedTarget = current - change;
  const glm::vec3 temp = (velocity + k.omega * change) * deltaTime;
  velocity = (velocity - k.omega * temp) * k.decay;
  glm::vec3 output = cappedTarget + (change + temp) * k.decay;
  if (glm::dot(target - current, output - target) > 0.0f) {
    output = target;
    velocity = glm::vec3(0.0f);
  }
  return output;
}
inline glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  return SmoothDamp(current, target, velocity, SmoothDampCoefficientsFor(smoothTime, maxSpeed, deltaTime), deltaTime);
}

// Local-to-world for a translation/rotation/scale transform, and back. Inverse with a zero scale
// component maps that axis to 0 instead of dividing by zero.
glm::vec3 TransformPoint(glm::vec3 position, glm::quat rotation, glm::vec3 scale, glm::vec3 localPoint);
glm::vec3 InverseTransformPoint(glm::vec3 position, glm::quat rotation, glm::vec3 scale, glm::vec3 worldPoint);

// Normalises v, returning zero instead of NaN for a (near) zero vector.
glm::vec3 SafeNormalize(glm::vec3 v);

}  // namespace engine::math
