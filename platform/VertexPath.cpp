// Samples a closed bezier loop into evenly spaced vertices and answers distance queries on them.
// Arc length comes from a fine polyline walked twice (measure, then place), so sampling needs no
// scratch memory and every vertex lies exactly on the curve.
#include "platform/VertexPath.h"

#include <cstdint>
#include <cstring>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/MathUtil.h"

namespace engine {

namespace {

// Fine steps per requested spacing while measuring the curve; the chord error this leaves in the
// length is far below anything a follower can see.
constexpr double kStepsPerSpacing = 4.0;
constexpr int kMinStepsPerSegment = 16;

template <typename Visit>
void WalkFine(const BezierPath& path, const std::vector<int>& steps, Visit visit) {
  float covered = 0.0f;
  glm::vec3 previous = path.Evaluate(0, 0.0f);
  for (int segment = 0; segment < path.SegmentCount(); ++segment) {
    const int count = steps[static_cast<std::size_t>(segment)];
    for (int step = 1; step <= count; ++step) {
      const float t1 = static_cast<float>(step) / static_cast<float>(count);
      const float t0 = static_cast<float>(step - 1) / static_cast<float>(count);
      const glm::vec3 point = path.Evaluate(segment, t1);
      const float start = covered;
      covered += glm::length(point - previous);
      visit(segment, t0, t1, start, covered);
      previous = point;
    }
  }
}

// Normal of the loop's best-fit plane (Newell's method), turned to face up; +y if there is none.
glm::vec3 LoopNormal(const std::vector<glm::vec3>& points, float length) {
  glm::vec3 normal(0.0f);
  const glm::vec3 origin = points.front();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const glm::vec3 a = points[i] - origin;
    const glm::vec3 b = points[(i + 1) % points.size()] - origin;
    normal += glm::cross(a, b);
  }
  // |normal| is twice the enclosed area; a line or a figure eight encloses (almost) none.
  if (glm::length(normal) < 1e-4f * length * length) return math::kUp;
  normal = glm::normalize(normal);
  const bool flip = std::fabs(normal.y) > 1e-4f   ? normal.y < 0.0f
                    : std::fabs(normal.z) > 1e-4f ? normal.z < 0.0f
                                                  : normal.x < 0.0f;
  return flip ? -normal : normal;
}

// fmod(distance, length) for 0 <= distance < length * 2^24, exactly: the quotient below 2^24 and
// the float length make q * length exact in double, and so is the difference. The quotient comes
// from a product with 1 / length (`inverse`), which near a whole number may be one off; the
// difference is then off by exactly one length, and the steps below take it back into
// [0, length), so the result is the remainder all the same. Followers travel a growing distance, and
// this is several times cheaper than the library's general fmodf, or a division.
float PositiveRemainder(float distance, float length, double inverse) {
  if (distance < length) return distance;
  const double d = distance, l = length;
  const double q = std::floor(d * inverse);
  double r = d - q * l;
  if (r < 0.0)
    r += l;
  else if (r >= l)
    r -= l;
  return static_cast<float>(r);
}

float Wrap(float distance, float length, double inverse) {
  float wrapped = distance >= 0.0f && distance < length * 16777216.0f ? PositiveRemainder(distance, length, inverse)
                                                                      : std::fmod(distance, length);
  if (wrapped < 0.0f) wrapped += length;
  if (wrapped >= length) wrapped = 0.0f;
  return wrapped;
}

}  // namespace

VertexPath::VertexPath(const BezierPath& path, float spacing, glm::vec3 givenUp) {
  if (!(spacing > 0.0f) || !std::isfinite(spacing)) {
    throw std::invalid_argument("VertexPath: spacing must be positive and finite, got " + std::to_string(spacing) +
                                "; 0.5 world units suits most paths");
  }
  // The control polygon is never shorter than the curve, so it bounds the work ahead.
  std::vector<int> steps(static_cast<std::size_t>(path.SegmentCount()));
  double controlLength = 0.0;
  for (int segment = 0; segment < path.SegmentCount(); ++segment) {
    const auto p = path.SegmentPoints(segment);
    const double length = glm::length(p[1] - p[0]) + glm::length(p[2] - p[1]) + glm::length(p[3] - p[2]);
    controlLength += length;
    if (controlLength / spacing > static_cast<double>(kMaxVertices) * kStepsPerSpacing) {
      throw std::invalid_argument("VertexPath: spacing " + std::to_string(spacing) +
                                  " is too small for a path this long (over " + std::to_string(kMaxVertices) +
                                  " vertices); use a larger spacing");
    }
    steps[static_cast<std::size_t>(segment)] =
        std::max(kMinStepsPerSegment, static_cast<int>(std::ceil(length / spacing * kStepsPerSpacing)));
  }

  float fineLength = 0.0f;
  WalkFine(path, steps, [&](int, float, float, float, float end) { fineLength = end; });
  if (!(fineLength > 1e-6f)) {
    throw std::invalid_argument(
        "VertexPath: the path has zero length (all its points coincide); move the anchors apart");
  }
  const double wanted = std::ceil(static_cast<double>(fineLength) / spacing);
  if (wanted > static_cast<double>(kMaxVertices)) {
    throw std::invalid_argument("VertexPath: spacing " + std::to_string(spacing) + " would need over " +
                                std::to_string(kMaxVertices) + " vertices; use a larger spacing");
  }
  const std::size_t count = std::max<std::size_t>(4, static_cast<std::size_t>(wanted));

  vertices.reserve(count);
  directions.reserve(count);
  std::size_t next = 0;
  WalkFine(path, steps, [&](int segment, float t0, float t1, float start, float end) {
    while (next < count) {
      const float target = static_cast<float>(static_cast<double>(next) * fineLength / static_cast<double>(count));
      if (target > end) break;
      const float fraction = end > start ? std::clamp((target - start) / (end - start), 0.0f, 1.0f) : 0.0f;
      const float t = t0 + (t1 - t0) * fraction;
      vertices.push_back(path.Evaluate(segment, t));
      directions.push_back(math::SafeNormalize(path.Derivative(segment, t)));
      ++next;
    }
  });

  // A control point lying on its anchor leaves no derivative there; use the neighbours instead.
  const std::size_t placed = vertices.size();
  for (std::size_t i = 0; i < placed; ++i) {
    const glm::vec3 previous = vertices[(i + placed - 1) % placed];
    if (directions[i] == glm::vec3(0.0f)) {
      directions[i] = math::SafeNormalize(vertices[(i + 1) % placed] - previous);
    }
    // At the far end of a there-and-back path both neighbours coincide: keep the way we came.
    if (directions[i] == glm::vec3(0.0f)) directions[i] = math::SafeNormalize(vertices[i] - previous);
    if (directions[i] == glm::vec3(0.0f)) directions[i] = math::kForward;
  }

  cumulative.resize(placed + 1);
  cumulative[0] = 0.0f;
  for (std::size_t i = 0; i < placed; ++i) {
    cumulative[i + 1] = cumulative[i] + glm::length(vertices[(i + 1) % placed] - vertices[i]);
  }

  const glm::vec3 unitUp = math::SafeNormalize(givenUp);
  up = unitUp != glm::vec3(0.0f) ? unitUp : LoopNormal(vertices, Length());
  safeUp = math::SafeNormalize(up);
  verticesPerLength = static_cast<double>(vertices.size()) / static_cast<double>(Length());
  inverseLength = 1.0 / static_cast<double>(Length());
}

float VertexPath::DistanceOnPath(double travel, EndOfPathInstruction end) const {
  if (!std::isfinite(travel)) return 0.0f;
  const double length = Length();
  if (end == EndOfPathInstruction::Stop) return static_cast<float>(std::clamp(travel, 0.0, length));
  const bool loop = end == EndOfPathInstruction::Loop;
  const double period = loop ? length : 2.0 * length;
  if (travel >= 0.0 && travel < period) return static_cast<float>(travel);
  if (!(period > 0.0)) return 0.0f;
  // As in PositiveRemainder: the quotient may be one off near a whole number, which the steps
  // below take back.
  const double q = std::floor(travel * (loop ? inverseLength : 0.5 * inverseLength));
  double r = travel - q * period;
  if (r < 0.0)
    r += period;
  else if (r >= period)
    r -= period;
  return static_cast<float>(r);
}

VertexPath::Location VertexPath::Locate(float distance, EndOfPathInstruction end) const {
  const float length = Length();
  if (!std::isfinite(distance)) distance = 0.0f;
  float sign = 1.0f;
  switch (end) {
    case EndOfPathInstruction::Loop: distance = Wrap(distance, length, inverseLength); break;
    case EndOfPathInstruction::Stop: distance = std::clamp(distance, 0.0f, length); break;
    case EndOfPathInstruction::Reverse: {
      const float wrapped = Wrap(distance, 2.0f * length, 0.5 * inverseLength);
      if (wrapped > length) {
        distance = 2.0f * length - wrapped;
        sign = -1.0f;
      } else {
        distance = wrapped;
      }
      break;
    }
  }
  // Last vertex whose distance is <= the query; the extra final entry makes the closing edge findable.
  // Vertices are evenly spaced, so the share of the length is a guess a step or two off at most.
  const std::size_t n = vertices.size();
  std::size_t from = 0;
  if (length > 0.0f)
    from = std::min(n - 1, static_cast<std::size_t>(static_cast<double>(distance) * verticesPerLength));
  while (from > 0 && cumulative[from] > distance) --from;
  while (from < n && cumulative[from + 1] <= distance) ++from;
  from = std::min(from, n - 1);
  const float edge = cumulative[from + 1] - cumulative[from];
  const float t = edge > 0.0f ? std::clamp((distance - cumulative[from]) / edge, 0.0f, 1.0f) : 0.0f;
  return {from, (from + 1) % vertices.size(), t, sign};
}

glm::vec3 VertexPath::GetPointAtDistance(float distance, EndOfPathInstruction end) const {
  const Location at = Locate(distance, end);
  return glm::mix(vertices[at.from], vertices[at.to], at.t);
}

glm::vec3 VertexPath::DirectionAt(const Location& at) const {
  glm::vec3 direction = math::SafeNormalize(glm::mix(directions[at.from], directions[at.to], at.t));
  // Opposite neighbours (a path that doubles back) blend to nothing; keep the nearer one.
  if (direction == glm::vec3(0.0f)) direction = at.t < 0.5f ? directions[at.from] : directions[at.to];
  return direction * at.sign;
}

glm::vec3 VertexPath::GetDirectionAtDistance(float distance, EndOfPathInstruction end) const {
  return DirectionAt(Locate(distance, end));
}

const PathRotationMemo::Entry& VertexPath::WorkOut(PathRotationMemo::Entry& slot, float distance,
                                                   EndOfPathInstruction end, const Location& at) const {
  PathRotationMemo::Fill(slot, distance, end, math::LookRotationSafeUp(DirectionAt(at), safeUp));
  return slot;
}

void VertexPath::TurnToDistance(Transform& t, float distance, EndOfPathInstruction end) const {
  PathRotationMemo::Entry& slot = memo.Slot(distance, end);
  const PathRotationMemo::Entry& r =
      PathRotationMemo::Answers(slot, distance, end) ? slot : WorkOut(slot, distance, end, Locate(distance, end));
  t.SetRotation(r.rotation, r.normalized);
}

void VertexPath::GetPointAndRotationAtDistance(float distance, EndOfPathInstruction end, glm::vec3& point,
                                               glm::quat& rotation, glm::quat& normalized) const {
  const Location at = Locate(distance, end);
  point = glm::mix(vertices[at.from], vertices[at.to], at.t);
  PathRotationMemo::Entry& slot = memo.Slot(distance, end);
  const PathRotationMemo::Entry& r =
      PathRotationMemo::Answers(slot, distance, end) ? slot : WorkOut(slot, distance, end, at);
  rotation = r.rotation;
  normalized = r.normalized;
}

void VertexPath::ClosestOnEdges(glm::vec3 worldPoint, std::size_t& edge, float& t) const {
  float best = std::numeric_limits<float>::infinity();
  edge = 0;
  t = 0.0f;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const glm::vec3 a = vertices[i];
    const glm::vec3 ab = vertices[(i + 1) % vertices.size()] - a;
    const float lengthSquared = glm::dot(ab, ab);
    const float along =
        lengthSquared > 0.0f ? std::clamp(glm::dot(worldPoint - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 offset = a + ab * along - worldPoint;
    const float distanceSquared = glm::dot(offset, offset);
    if (distanceSquared < best) {
      best = distanceSquared;
      edge = i;
      t = along;
    }
  }
}

float VertexPath::GetClosestDistanceAlongPath(glm::vec3 worldPoint) const {
  std::size_t edge = 0;
  float t = 0.0f;
  ClosestOnEdges(worldPoint, edge, t);
  const float distance = cumulative[edge] + t * (cumulative[edge + 1] - cumulative[edge]);
  return distance >= Length() ? 0.0f : distance;
}

glm::vec3 VertexPath::GetClosestPointOnPath(glm::vec3 worldPoint) const {
  std::size_t edge = 0;
  float t = 0.0f;
  ClosestOnEdges(worldPoint, edge, t);
  return glm::mix(vertices[edge], vertices[(edge + 1) % vertices.size()], t);
}

}  // namespace engine
