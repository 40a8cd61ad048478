// Closed cubic bezier loop: automatic control points and segment evaluation.
// Depends only on MathUtil for safe normalisation.
#include "platform/BezierPath.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/MathUtil.h"

namespace engine {

namespace {

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void RequireLoop(std::size_t count, const char* what) {
  if (count < 2) {
    throw std::invalid_argument(std::string("BezierPath: a closed path needs at least 2 ") + what + ", got " +
                                std::to_string(count) + "; add points before building the path");
  }
}

// Control distance as a fraction of the chord, for a tangent that makes `angle` (radians) with the
// chord. This is the circular-arc fit (4/3 tan(arc/4) of the radius) written per chord; it is 1/3
// for a straight run and grows to 2/3 when the chord leaves at a right angle to the tangent.
float ControlFraction(float angle) {
  if (angle < 1e-4f) return 1.0f / 3.0f;
  return (2.0f / 3.0f) * std::tan(angle / 2.0f) / std::sin(angle);
}

float AngleBetweenUnit(glm::vec3 a, glm::vec3 b) { return std::acos(glm::clamp(glm::dot(a, b), -1.0f, 1.0f)); }

}  // namespace

BezierPath::BezierPath(const std::vector<glm::vec3>& anchors, float tension) {
  RequireLoop(anchors.size(), "anchors");
  for (std::size_t i = 0; i < anchors.size(); ++i) {
    if (!IsFinite(anchors[i])) {
      throw std::invalid_argument("BezierPath: anchor " + std::to_string(i) +
                                  " has a non-finite coordinate; check the path data");
    }
  }
  if (!std::isfinite(tension)) {
    throw std::invalid_argument("BezierPath: tension must be finite; use 1 for the default smoothness");
  }
  const std::size_t count = anchors.size();
  // Per anchor: unit tangent, and how far the controls before and after it reach.
  std::vector<glm::vec3> tangents(count);
  std::vector<float> reachBack(count);
  std::vector<float> reachForward(count);
  for (std::size_t i = 0; i < count; ++i) {
    const glm::vec3 here = anchors[i];
    const glm::vec3 toPrev = anchors[(i + count - 1) % count] - here;
    const glm::vec3 toNext = anchors[(i + 1) % count] - here;
    const glm::vec3 prevDir = math::SafeNormalize(toPrev);
    const glm::vec3 nextDir = math::SafeNormalize(toNext);
    // Where the path doubles back (e.g. a loop of two anchors) there is no tangent; the
    // controls then sit on the anchor and the segments run straight.
    const glm::vec3 tangent = math::SafeNormalize(nextDir - prevDir);
    tangents[i] = tangent;
    if (tangent == glm::vec3(0.0f)) {
      reachBack[i] = reachForward[i] = 0.0f;
      continue;
    }
    const float nextDistance = glm::length(toNext);
    const float prevDistance = glm::length(toPrev);
    reachForward[i] =
        nextDistance == 0.0f ? 0.0f : tension * nextDistance * ControlFraction(AngleBetweenUnit(tangent, nextDir));
    reachBack[i] =
        prevDistance == 0.0f ? 0.0f : tension * prevDistance * ControlFraction(AngleBetweenUnit(-tangent, prevDir));
  }
  segments.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t next = (i + 1) % count;
    segments.push_back(
        {anchors[i], anchors[i] + tangents[i] * reachForward[i], anchors[next] - tangents[next] * reachBack[next]});
  }
}

BezierPath::BezierPath(const std::vector<BezierSegment>& givenSegments) : segments(givenSegments) {
  RequireLoop(segments.size(), "segments");
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const BezierSegment& s = segments[i];
    if (!IsFinite(s.anchor) || !IsFinite(s.control1) || !IsFinite(s.control2)) {
      throw std::invalid_argument("BezierPath: segment " + std::to_string(i) +
                                  " has a non-finite coordinate; check the path data");
    }
  }
}

int BezierPath::SegmentCount() const { return static_cast<int>(segments.size()); }

std::array<glm::vec3, 4> BezierPath::SegmentPoints(int segment) const {
  if (segment < 0 || segment >= SegmentCount()) {
    throw std::out_of_range("BezierPath: segment " + std::to_string(segment) + " is outside [0, " +
                            std::to_string(SegmentCount()) + "); check SegmentCount()");
  }
  const auto index = static_cast<std::size_t>(segment);
  const BezierSegment& s = segments[index];
  return {s.anchor, s.control1, s.control2, segments[(index + 1) % segments.size()].anchor};
}

glm::vec3 BezierPath::Evaluate(int segment, float t) const {
  const std::array<glm::vec3, 4> p = SegmentPoints(segment);
  t = math::Clamp01(t);
  const float u = 1.0f - t;
  return u * u * u * p[0] + 3.0f * u * u * t * p[1] + 3.0f * u * t * t * p[2] + t * t * t * p[3];
}

glm::vec3 BezierPath::Derivative(int segment, float t) const {
  const std::array<glm::vec3, 4> p = SegmentPoints(segment);
  t = math::Clamp01(t);
  const float u = 1.0f - t;
  return 3.0f * u * u * (p[1] - p[0]) + 6.0f * u * t * (p[2] - p[1]) + 3.0f * t * t * (p[3] - p[2]);
}

}  // namespace engine
