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

#include "platform/Simd.h"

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

const VertexPath::RotationMemo* VertexPath::FindSpare(std::uint32_t bits, EndOfPathInstruction end) const {
  for (std::size_t i = kRotationMemoSize; i < kRotationMemoSize + kSpareSlots; ++i)
    if (rotationMemo[i].Answers(bits, end)) return &rotationMemo[i];
  return nullptr;
}

VertexPath::RotationMemo& VertexPath::SlotToFill(RotationMemo& home, glm::vec3*& point) const {
  std::size_t index = static_cast<std::size_t>(&home - rotationMemo);
  if (home.valid && home.batch != 0 && home.batch == memoBatch) {
    index = kRotationMemoSize + nextSpare;
    nextSpare = (nextSpare + 1) % kSpareSlots;
  }
  point = &pointMemo[index];
  return rotationMemo[index];
}

const VertexPath::RotationMemo& VertexPath::WorkOut(RotationMemo& home, std::uint32_t bits, EndOfPathInstruction end,
                                                    const Location& at) const {
  const glm::quat q = math::LookRotationSafeUp(DirectionAt(at), safeUp);
  glm::vec3* point;
  RotationMemo& slot = SlotToFill(home, point);
  slot = RotationMemo{bits, end, true, false, 0, q, glm::normalize(q)};
  return slot;
}

const VertexPath::RotationMemo& VertexPath::RotationNotRemembered(float distance, EndOfPathInstruction end) const {
  std::uint32_t bits;
  RotationMemo& home = MemoSlot(distance, end, bits);
  if (const RotationMemo* spare = FindSpare(bits, end)) return *spare;
  return WorkOut(home, bits, end, Locate(distance, end));
}

void VertexPath::TurnToDistance(Transform& t, float distance, EndOfPathInstruction end) const {
  glm::quat rotation, normalized;
  GetRotationAtDistance(distance, end, rotation, normalized);
  t.SetRotation(rotation, normalized);
}

void VertexPath::GetPointAndRotationAtDistance(float distance, EndOfPathInstruction end, glm::vec3& point,
                                               glm::quat& rotation, glm::quat& normalized) const {
  std::uint32_t bits;
  RotationMemo& home = MemoSlot(distance, end, bits);
  const RotationMemo* found = home.Answers(bits, end) ? &home : FindSpare(bits, end);
  if (found != nullptr && found->hasPoint) {
    point = pointMemo[found - rotationMemo];
    rotation = found->rotation;
    normalized = found->normalized;
    return;
  }
  const Location at = Locate(distance, end);
  point = glm::mix(vertices[at.from], vertices[at.to], at.t);
  const RotationMemo& r = found != nullptr ? *found : WorkOut(home, bits, end, at);
  rotation = r.rotation;
  normalized = r.normalized;
}

#if COURIER_SSE2

namespace {

// Four rotations in the lanes of SSE registers. Each lane does the float operations of
// DirectionAt, math::LookRotationSafeUp and glm::normalize in their order; SSE's add, multiply,
// divide and square root round exactly as the scalar ones, so every lane has the scalar bits.
// A lane that would take a fallback branch (a direction blending to nothing, a direction along
// the up axis, a zero quaternion) is marked not done.
struct RotationLanes {
  __m128 d0x, d0y, d0z, d1x, d1y, d1z, t, sign;  // the two vertex tangents, the fraction, the sign
};

inline __m128 Select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
// glm's dot for a vec3: (x * x + y * y) + z * z.
inline __m128 Dot3(__m128 x, __m128 y, __m128 z) {
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
}

// Returns the lanes that are done; rotation and normalized hold x, y, z, w per lane.
int LookRotationLanes(const RotationLanes& in, glm::vec3 up, __m128 rotation[4], __m128 normalized[4]) {
  const __m128 one = _mm_set1_ps(1.0f);
  // DirectionAt: glm::mix is x * (1 - a) + y * a; then SafeNormalize, then the sign.
  const __m128 rest = _mm_sub_ps(one, in.t);
  __m128 vx = _mm_add_ps(_mm_mul_ps(in.d0x, rest), _mm_mul_ps(in.d1x, in.t));
  __m128 vy = _mm_add_ps(_mm_mul_ps(in.d0y, rest), _mm_mul_ps(in.d1y, in.t));
  __m128 vz = _mm_add_ps(_mm_mul_ps(in.d0z, rest), _mm_mul_ps(in.d1z, in.t));
  const __m128 tiny = _mm_set1_ps(1e-12f);
  __m128 length = _mm_sqrt_ps(Dot3(vx, vy, vz));
  __m128 done = _mm_cmpgt_ps(length, tiny);
  vx = _mm_mul_ps(_mm_div_ps(vx, length), in.sign);
  vy = _mm_mul_ps(_mm_div_ps(vy, length), in.sign);
  vz = _mm_mul_ps(_mm_div_ps(vz, length), in.sign);
  // LookRotationSafeUp: the forward vector is normalised again.
  length = _mm_sqrt_ps(Dot3(vx, vy, vz));
  done = _mm_and_ps(done, _mm_cmpgt_ps(length, tiny));
  const __m128 fx = _mm_div_ps(vx, length), fy = _mm_div_ps(vy, length), fz = _mm_div_ps(vz, length);
  const __m128 ux = _mm_set1_ps(up.x), uy = _mm_set1_ps(up.y), uz = _mm_set1_ps(up.z);
  // right = cross(up, f), glm's order of products.
  __m128 rx = _mm_sub_ps(_mm_mul_ps(uy, fz), _mm_mul_ps(fy, uz));
  __m128 ry = _mm_sub_ps(_mm_mul_ps(uz, fx), _mm_mul_ps(fz, ux));
  __m128 rz = _mm_sub_ps(_mm_mul_ps(ux, fy), _mm_mul_ps(fx, uy));
  const __m128 rightLength = _mm_sqrt_ps(Dot3(rx, ry, rz));
  done = _mm_and_ps(done, _mm_cmpnlt_ps(rightLength, _mm_set1_ps(1e-5f)));
  const __m128 inverse = _mm_div_ps(one, rightLength);
  rx = _mm_mul_ps(rx, inverse);
  ry = _mm_mul_ps(ry, inverse);
  rz = _mm_mul_ps(rz, inverse);
  // trueUp = cross(f, right).
  const __m128 tx = _mm_sub_ps(_mm_mul_ps(fy, rz), _mm_mul_ps(ry, fz));
  const __m128 ty = _mm_sub_ps(_mm_mul_ps(fz, rx), _mm_mul_ps(rz, fx));
  const __m128 tz = _mm_sub_ps(_mm_mul_ps(fx, ry), _mm_mul_ps(rx, fy));
  // glm::quat_cast(mat3(right, trueUp, f)); m[c][r] below is column c, row r.
  const __m128 m00 = rx, m01 = ry, m02 = rz, m10 = tx, m11 = ty, m12 = tz, m20 = fx, m21 = fy, m22 = fz;
  const __m128 fourX = _mm_sub_ps(_mm_sub_ps(m00, m11), m22);
  const __m128 fourY = _mm_sub_ps(_mm_sub_ps(m11, m00), m22);
  const __m128 fourZ = _mm_sub_ps(_mm_sub_ps(m22, m00), m11);
  const __m128 fourW = _mm_add_ps(_mm_add_ps(m00, m11), m22);
  __m128 biggest = fourW;
  const __m128 c1 = _mm_cmpgt_ps(fourX, biggest);
  biggest = Select(c1, fourX, biggest);
  const __m128 c2 = _mm_cmpgt_ps(fourY, biggest);
  biggest = Select(c2, fourY, biggest);
  const __m128 c3 = _mm_cmpgt_ps(fourZ, biggest);
  biggest = Select(c3, fourZ, biggest);
  const __m128 is2 = _mm_andnot_ps(c3, c2);
  const __m128 is1 = _mm_andnot_ps(_mm_or_ps(c3, c2), c1);
  const __m128 is0 = _mm_andnot_ps(_mm_or_ps(_mm_or_ps(c3, c2), c1), _mm_castsi128_ps(_mm_set1_epi32(-1)));
  const __m128 big = _mm_mul_ps(_mm_sqrt_ps(_mm_add_ps(biggest, one)), _mm_set1_ps(0.5f));
  const __m128 mult = _mm_div_ps(_mm_set1_ps(0.25f), big);
  const __m128 a = _mm_mul_ps(_mm_sub_ps(m12, m21), mult);
  const __m128 b = _mm_mul_ps(_mm_sub_ps(m20, m02), mult);
  const __m128 c = _mm_mul_ps(_mm_sub_ps(m01, m10), mult);
  const __m128 pa = _mm_mul_ps(_mm_add_ps(m01, m10), mult);
  const __m128 pb = _mm_mul_ps(_mm_add_ps(m20, m02), mult);
  const __m128 pc = _mm_mul_ps(_mm_add_ps(m12, m21), mult);
  // Case 0: (w, x, y, z) = (big, a, b, c); 1: (a, big, pa, pb); 2: (b, pa, big, pc); 3 (c3, the rest):
  // (c, pb, pc, big).
  __m128 q[4];  // x, y, z, w
  q[3] = Select(is0, big, Select(is1, a, Select(is2, b, c)));
  q[0] = Select(is0, a, Select(is1, big, Select(is2, pa, pb)));
  q[1] = Select(is0, b, Select(is1, pa, Select(is2, big, pc)));
  q[2] = Select(is0, c, Select(is1, pb, Select(is2, pc, big)));
  // glm::normalize(quat): the root of (w * w + x * x) + (y * y + z * z), one division, four
  // products. Twice: LookRotation's own, then the memo's normalised copy.
  const auto normalize = [&](const __m128(&v)[4], __m128(&out)[4], __m128& ok) {
    const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(v[3], v[3]), _mm_mul_ps(v[0], v[0])),
                                  _mm_add_ps(_mm_mul_ps(v[1], v[1]), _mm_mul_ps(v[2], v[2])));
    const __m128 len = _mm_sqrt_ps(dot);
    ok = _mm_and_ps(ok, _mm_cmpnle_ps(len, _mm_setzero_ps()));
    const __m128 over = _mm_div_ps(one, len);
    for (int k = 0; k < 4; ++k) out[k] = _mm_mul_ps(v[k], over);
  };
  __m128 r[4], n[4];
  normalize(q, r, done);
  normalize(r, n, done);
  for (int k = 0; k < 4; ++k) {
    rotation[k] = r[k];
    normalized[k] = n[k];
  }
  return _mm_movemask_ps(done);
}

}  // namespace

#endif

void VertexPath::RememberRotations(std::span<const float> distances, EndOfPathInstruction end) const {
  // Zero marks entries no call wrote; the count skips it when it wraps.
  if (++memoBatch == 0) ++memoBatch;
  const std::uint32_t batch = memoBatch;
  // An entry already there is asked for again this time: it stays until the next call.
  const auto keep = [&](RotationMemo& home, std::uint32_t bits) {
    if (!home.hasPoint || !home.Answers(bits, end)) return false;
    home.batch = batch;
    return true;
  };
  // A fresh answer of this call; a slot before it in this call may hold the home slot: that
  // answer stays too.
  const auto store = [&](RotationMemo& home, std::uint32_t bits, glm::vec3 point, const glm::quat& rotation,
                         const glm::quat& normalized) {
    glm::vec3* pointSlot;
    RotationMemo& slot = SlotToFill(home, pointSlot);
    slot = RotationMemo{bits, end, true, true, batch, rotation, normalized};
    *pointSlot = point;
  };
#if COURIER_SSE2
  constexpr std::size_t kLanes = 4;
  for (std::size_t first = 0; first < distances.size(); first += kLanes) {
    alignas(16) float lane[8][kLanes];
    RotationMemo* slots[kLanes];
    std::uint32_t keys[kLanes];
    glm::vec3 point[kLanes];
    std::size_t used = 0;
    for (std::size_t i = first; i < distances.size() && i < first + kLanes; ++i) {
      std::uint32_t bits;
      RotationMemo& slot = MemoSlot(distances[i], end, bits);
      if (keep(slot, bits)) continue;
      const Location at = Locate(distances[i], end);
      point[used] = glm::mix(vertices[at.from], vertices[at.to], at.t);
      const glm::vec3 d0 = directions[at.from], d1 = directions[at.to];
      const float values[8] = {d0.x, d0.y, d0.z, d1.x, d1.y, d1.z, at.t, at.sign};
      for (int k = 0; k < 8; ++k) lane[k][used] = values[k];
      slots[used] = &slot;
      keys[used++] = bits;
    }
    if (used == 0) continue;
    for (std::size_t l = used; l < kLanes; ++l)  // spare lanes repeat the first; never stored
      for (int k = 0; k < 8; ++k) lane[k][l] = lane[k][0];
    const RotationLanes in{_mm_load_ps(lane[0]), _mm_load_ps(lane[1]), _mm_load_ps(lane[2]), _mm_load_ps(lane[3]),
                           _mm_load_ps(lane[4]), _mm_load_ps(lane[5]), _mm_load_ps(lane[6]), _mm_load_ps(lane[7])};
    __m128 rotation[4], normalized[4];
    const int done = LookRotationLanes(in, safeUp, rotation, normalized);
    // Lanes to quaternions: after the transposes register l holds lane l's x, y, z, w.
    _MM_TRANSPOSE4_PS(rotation[0], rotation[1], rotation[2], rotation[3]);
    _MM_TRANSPOSE4_PS(normalized[0], normalized[1], normalized[2], normalized[3]);
    for (std::size_t l = 0; l < used; ++l) {
      if (!(done & (1 << l))) continue;
      glm::quat r, n;
      _mm_storeu_ps(&r.x, rotation[l]);
      _mm_storeu_ps(&n.x, normalized[l]);
      store(*slots[l], keys[l], point[l], r, n);
    }
  }
#else
  // The plain twin of the lanes above: one distance at a time, the same entries.
  for (const float d : distances) {
    std::uint32_t bits;
    RotationMemo& slot = MemoSlot(d, end, bits);
    if (keep(slot, bits)) continue;
    const Location at = Locate(d, end);
    const glm::quat q = math::LookRotationSafeUp(DirectionAt(at), safeUp);
    store(slot, bits, glm::mix(vertices[at.from], vertices[at.to], at.t), q, glm::normalize(q));
  }
#endif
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
