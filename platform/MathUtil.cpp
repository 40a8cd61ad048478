// Angle, rotation and interpolation helpers (see MathUtil.h for the conventions).
// Rotation extraction runs in double so the gimbal-lock cut-off is not swamped by float noise.
#include "platform/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::math {

namespace {

// Below this cos(pitch) yaw and roll share one axis and can no longer be told apart.
constexpr double kGimbalCosPitch = 5e-4;

// Past this dot product two unit quaternions are close enough that a normalised lerp is exact
// to float precision and avoids dividing by a vanishing sin(angle).
constexpr float kSlerpLinearDot = 0.9995f;

float WrapDegrees360(double degrees) {
  // fmod is exact and gives back any value already inside (-360, 360) as it is (the sign of a
  // zero included); the angles of EulerAngles always are, so the call is skipped for them.
  double wrapped = degrees > -360.0 && degrees < 360.0 ? degrees : std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  float result = static_cast<float>(wrapped);
  if (result >= 360.0f || result == 0.0f) result = 0.0f;  // also turns -0 into 0
  return result;
}

glm::quat SlerpUnclamped(glm::quat a, glm::quat b, float t) {
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0.0f) {
    b = -b;
    cosTheta = -cosTheta;
  }
  glm::quat result;
  if (cosTheta > kSlerpLinearDot) {
    result = a * (1.0f - t) + b * t;
  } else {
    const float theta = std::acos(cosTheta);
    const float sinTheta = std::sin(theta);
    result = a * (std::sin((1.0f - t) * theta) / sinTheta) + b * (std::sin(t * theta) / sinTheta);
  }
  return glm::normalize(result);
}

}  // namespace

glm::quat QuatXYZW(float x, float y, float z, float w) {
  glm::quat q;
  q.x = x;
  q.y = y;
  q.z = z;
  q.w = w;
  return q;
}

glm::vec3 SafeNormalize(glm::vec3 v) {
  const float length = glm::length(v);
  if (!(length > 1e-12f)) return glm::vec3(0.0f);
  return v / length;
}

glm::quat AngleAxis(float degrees, glm::vec3 axis) {
  const glm::vec3 unitAxis = SafeNormalize(axis);
  if (unitAxis == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::angleAxis(degrees * kDeg2Rad, unitAxis);
}

glm::quat Euler(glm::vec3 degrees) {
  // AngleAxis with the unit axes themselves: normalising them gives them back to the bit
  // (sqrt(1) is 1, and x / 1 is x), so only the square roots and divisions are saved.
  return glm::angleAxis(degrees.y * kDeg2Rad, kUp) * glm::angleAxis(degrees.x * kDeg2Rad, kRight) *
         glm::angleAxis(degrees.z * kDeg2Rad, kForward);
}

glm::vec3 EulerAngles(glm::quat q) {
  // With M = Ry * Rx * Rz: M's third column is (cos x sin y, -sin x, cos x cos y) and its second
  // row is (cos x sin z, cos x cos z, -sin x). GLM indexes m[column][row].
  const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
  const double sinPitch = -m[2][1];
  const double cosPitch = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
  const double pitch = std::atan2(sinPitch, cosPitch);
  double yaw = 0.0;
  double roll = 0.0;
  if (cosPitch > kGimbalCosPitch) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: the first row is (cos(y -/+ z), sin(y -/+ z), 0) for pitch +-90. Give it all to yaw.
    const double sign = sinPitch > 0.0 ? 1.0 : -1.0;
    yaw = std::atan2(sign * m[1][0], m[0][0]);
  }
  constexpr double toDegrees = 180.0 / 3.14159265358979323846;
  return {WrapDegrees360(pitch * toDegrees), WrapDegrees360(yaw * toDegrees), WrapDegrees360(roll * toDegrees)};
}

glm::quat FromToRotation(glm::vec3 from, glm::vec3 to) {
  const glm::vec3 a = SafeNormalize(from);
  const glm::vec3 b = SafeNormalize(to);
  if (a == glm::vec3(0.0f) || b == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const float cosAngle = glm::dot(a, b);
  if (cosAngle > 1.0f - 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  if (cosAngle < -1.0f + 1e-6f) {
    // Opposite directions: any axis perpendicular to `from` works; prefer one in the ground plane.
    glm::vec3 axis = glm::cross(kUp, a);
    if (glm::length(axis) < 1e-3f) axis = glm::cross(kRight, a);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  const glm::vec3 c = glm::cross(a, b);
  return glm::normalize(glm::quat(1.0f + cosAngle, c.x, c.y, c.z));
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) { return LookRotationSafeUp(forward, SafeNormalize(up)); }

glm::quat LookRotationSafeUp(glm::vec3 forward, glm::vec3 safeUp) {
  const glm::vec3 f = SafeNormalize(forward);
  if (f == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 rightRaw = glm::cross(safeUp, f);
  // glm::length and glm::normalize both take the root of the same dot product: take it once.
  // The results are those of the two calls, to the bit; one root less on a chain of them.
  const float rightLength = std::sqrt(glm::dot(rightRaw, rightRaw));
  if (rightLength < 1e-5f) return FromToRotation(kForward, f);
  const glm::vec3 right = rightRaw * (1.0f / rightLength);
  const glm::vec3 trueUp = glm::cross(f, right);
  return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

float Angle(glm::quat a, glm::quat b) {
  const glm::quat relative = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
  const float sinHalf = glm::length(glm::vec3(relative.x, relative.y, relative.z));
  return 2.0f * std::atan2(sinHalf, std::fabs(relative.w)) * kRad2Deg;
}

glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegreesDelta) {
  from = glm::normalize(from);
  to = glm::normalize(to);
  const float angle = Angle(from, to);
  if (angle <= 0.0f) return maxDegreesDelta >= 0.0f ? to : from;  // no direction to turn away along
  if (maxDegreesDelta >= 0.0f) {
    if (maxDegreesDelta >= angle) return to;
    return SlerpUnclamped(from, to, maxDegreesDelta / angle);
  }
  const float newAngle = std::min(180.0f, angle - maxDegreesDelta);
  return SlerpUnclamped(from, to, 1.0f - newAngle / angle);
}

glm::quat Slerp(glm::quat a, glm::quat b, float t) {
  return SlerpUnclamped(glm::normalize(a), glm::normalize(b), Clamp01(t));
}

float Clamp01(float value) {
  if (value < 0.0f) return 0.0f;
  if (value > 1.0f) return 1.0f;
  return value;
}

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * Clamp01(t); }

float InverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float Repeat(float t, float length) {
  if (!(length > 0.0f) || !std::isfinite(t)) return 0.0f;
  float wrapped = std::fmod(t, length);
  if (wrapped < 0.0f) wrapped += length;
  if (wrapped >= length) wrapped = 0.0f;  // -tiny + length rounds up to length
  return wrapped;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
  const float change = std::clamp(current - target, -maxChange, maxChange);
  const float cappedTarget = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = cappedTarget + (change + temp) * decay;
  // Arriving (or passing) the real target ends the motion there rather than springing back.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = 0.0f;
  }
  return output;
}

glm::vec3 TransformPoint(glm::vec3 position, glm::quat rotation, glm::vec3 scale, glm::vec3 localPoint) {
  return position + rotation * (scale * localPoint);
}

glm::vec3 InverseTransformPoint(glm::vec3 position, glm::quat rotation, glm::vec3 scale, glm::vec3 worldPoint) {
  const glm::vec3 unrotated = glm::conjugate(rotation) * (worldPoint - position);
  glm::vec3 result(0.0f);
  for (int axis = 0; axis < 3; ++axis) {
    if (scale[axis] != 0.0f) result[axis] = unrotated[axis] / scale[axis];
  }
  return result;
}

}  // namespace engine::math
