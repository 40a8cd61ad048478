// Overlap and containment tests for trigger volumes; the box/box test is the separating-axis
// theorem worked in the first box's frame.
#include "platform/Shapes.h"

#include <cmath>

#include "platform/Simd.h"

namespace engine {

namespace {

// Slack added to |cos| between box axes. Parallel edges make their cross-product axis vanish, and
// without it rounding alone could then report a separation that is not there.
constexpr float kAxisSlack = 1e-6f;

glm::mat3 Axes(const glm::quat& rotation) { return glm::mat3_cast(glm::normalize(rotation)); }

glm::vec3 LocalPoint(const Obb& box, glm::vec3 point) {
  return glm::conjugate(glm::normalize(box.rotation)) * (point - box.center);
}

}  // namespace

ObbAxes AxesOf(const Obb& box) {
  ObbAxes out;
  out.center = box.center;
  out.halfExtents = glm::abs(box.halfExtents);
  out.axes = Axes(box.rotation);
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 3; ++i) out.rows[r][i] = out.axes[i][r];
  return out;
}

bool Overlaps(const Obb& a, const Obb& b) { return Overlaps(AxesOf(a), AxesOf(b)); }

namespace {

// The box/box test and ReachOf work on Lanes: three floats side by side (and a fourth that is
// never read), SSE registers where the compiler has SSE2, plain floats elsewhere. Lane i of every
// operation rounds exactly as the same operation on the i-th float would, so the results are the
// same bit for bit as float-by-float code; the registers only do three at a time.
#if COURIER_SSE2

struct Lanes {
  __m128 m;
};
inline Lanes Set(float a, float b, float c) { return {_mm_setr_ps(a, b, c, 0.0f)}; }
inline Lanes Splat(float a) { return {_mm_set1_ps(a)}; }
inline Lanes Load(const float (&v)[4]) { return {_mm_loadu_ps(v)}; }
inline void Store(Lanes a, float (&v)[4]) { _mm_storeu_ps(v, a.m); }
template <int k>
Lanes SplatLane(Lanes a) {
  return {_mm_shuffle_ps(a.m, a.m, _MM_SHUFFLE(k, k, k, k))};
}
inline Lanes operator+(Lanes a, Lanes b) { return {_mm_add_ps(a.m, b.m)}; }
inline Lanes operator-(Lanes a, Lanes b) { return {_mm_sub_ps(a.m, b.m)}; }
inline Lanes operator*(Lanes a, Lanes b) { return {_mm_mul_ps(a.m, b.m)}; }
inline Lanes Abs(Lanes a) { return {_mm_andnot_ps(_mm_set1_ps(-0.0f), a.m)}; }
// glm::abs, which is a >= 0 ? a : -a: unlike std::fabs it keeps -0 and flips the sign of NaN.
inline Lanes GlmAbs(Lanes a) {
  const __m128 keep = _mm_cmpge_ps(a.m, _mm_setzero_ps());
  const __m128 negated = _mm_xor_ps(a.m, _mm_set1_ps(-0.0f));
  return {_mm_or_ps(_mm_and_ps(keep, a.m), _mm_andnot_ps(keep, negated))};
}
// Lane i gets lane (i + 1) % 3, or (i + 2) % 3.
inline Lanes Next(Lanes a) { return {_mm_shuffle_ps(a.m, a.m, _MM_SHUFFLE(3, 0, 2, 1))}; }
inline Lanes AfterNext(Lanes a) { return {_mm_shuffle_ps(a.m, a.m, _MM_SHUFFLE(3, 1, 0, 2))}; }
// Bit i is set when a > b in lane i.
inline int Greater(Lanes a, Lanes b) { return _mm_movemask_ps(_mm_cmpgt_ps(a.m, b.m)) & 7; }
inline glm::vec3 ToVec3(Lanes a) {
  alignas(16) float v[4];
  _mm_store_ps(v, a.m);
  return {v[0], v[1], v[2]};
}
// Lane j of out[i] gets lane i of in[j].
inline void Transpose(const Lanes (&in)[3], Lanes (&out)[3]) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 low01 = _mm_unpacklo_ps(in[0].m, in[1].m);   // in0.0 in1.0 in0.1 in1.1
  const __m128 high01 = _mm_unpackhi_ps(in[0].m, in[1].m);  // in0.2 in1.2 . .
  const __m128 low2 = _mm_unpacklo_ps(in[2].m, zero);       // in2.0 0 in2.1 0
  const __m128 high2 = _mm_unpackhi_ps(in[2].m, zero);      // in2.2 0 . .
  out[0].m = _mm_movelh_ps(low01, low2);
  out[1].m = _mm_movehl_ps(low2, low01);
  out[2].m = _mm_movelh_ps(high01, high2);
}

#else

struct Lanes {
  float v[3];
};
inline Lanes Set(float a, float b, float c) { return {{a, b, c}}; }
inline Lanes Splat(float a) { return {{a, a, a}}; }
inline Lanes Load(const float (&v)[4]) { return {{v[0], v[1], v[2]}}; }
inline void Store(Lanes a, float (&v)[4]) {
  v[0] = a.v[0];
  v[1] = a.v[1];
  v[2] = a.v[2];
  v[3] = 0.0f;
}
template <int k>
Lanes SplatLane(Lanes a) {
  return Splat(a.v[k]);
}
template <class F>
Lanes Each(Lanes a, Lanes b, F f) {
  return {{f(a.v[0], b.v[0]), f(a.v[1], b.v[1]), f(a.v[2], b.v[2])}};
}
inline Lanes operator+(Lanes a, Lanes b) {
  return Each(a, b, [](float x, float y) { return x + y; });
}
inline Lanes operator-(Lanes a, Lanes b) {
  return Each(a, b, [](float x, float y) { return x - y; });
}
inline Lanes operator*(Lanes a, Lanes b) {
  return Each(a, b, [](float x, float y) { return x * y; });
}
inline Lanes Abs(Lanes a) { return {{std::fabs(a.v[0]), std::fabs(a.v[1]), std::fabs(a.v[2])}}; }
inline Lanes GlmAbs(Lanes a) { return {{glm::abs(a.v[0]), glm::abs(a.v[1]), glm::abs(a.v[2])}}; }
inline Lanes Next(Lanes a) { return {{a.v[1], a.v[2], a.v[0]}}; }
inline Lanes AfterNext(Lanes a) { return {{a.v[2], a.v[0], a.v[1]}}; }
inline int Greater(Lanes a, Lanes b) {
  return (a.v[0] > b.v[0] ? 1 : 0) | (a.v[1] > b.v[1] ? 2 : 0) | (a.v[2] > b.v[2] ? 4 : 0);
}
inline glm::vec3 ToVec3(Lanes a) { return {a.v[0], a.v[1], a.v[2]}; }
inline void Transpose(const Lanes (&in)[3], Lanes (&out)[3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i].v[j] = in[j].v[i];
}

#endif

inline Lanes Set(const glm::vec3& v) { return Set(v.x, v.y, v.z); }

// r[i][j] is the cosine between A's axis i and B's axis j (their dot product), absR[i][j] its
// absolute value plus the slack, t the offset of B's center in A's frame.
struct Cosines {
  Lanes column[3], absColumn[3];  // column[j], lane i: r[i][j], absR[i][j]
  Lanes row[3], absRow[3];        // row[i], lane j: r[i][j], absR[i][j]
};

// The right-hand side of the edge tests (see SeparatedByEdges), lane i for A's edge i x B's edge j,
// with i1 = (i + 1) % 3, i2 = (i + 2) % 3 and j1, j2 alike (a template per j keeps every index a
// constant): (ea[i1] absR[i2][j] + ea[i2] absR[i1][j]) + (eb[j1] absR[i][j2] + eb[j2] absR[i][j1]).
template <int j>
Lanes EdgeReach(const Cosines& c, Lanes ea1, Lanes ea2, const glm::vec3& eb) {
  constexpr int j1 = (j + 1) % 3;
  constexpr int j2 = (j + 2) % 3;
  const Lanes ra = ea1 * AfterNext(c.absColumn[j]) + ea2 * Next(c.absColumn[j]);
  const Lanes rb = Splat(eb[j1]) * c.absColumn[j2] + Splat(eb[j2]) * c.absColumn[j1];
  return ra + rb;
}

// The edge tests' left-hand side, |t[i2] r[i1][j] - t[i1] r[i2][j]|, against that reach.
inline int SeparatedByEdges(Lanes column, Lanes reach, Lanes t1, Lanes t2) {
  const Lanes distance = t2 * Next(column) - t1 * AfterNext(column);
  return Greater(Abs(distance), reach);
}

}  // namespace

// Every separation test is worked out, in lanes, exactly as its float formula reads in the
// comments. The terms of a and b's axes and extents are worked out first (PairTermsOf) and the
// offset of the centers is brought in after (the three-argument Overlaps), so a kept copy of the
// terms gives the very sums a fresh one would.
ObbPairTerms PairTermsOf(const ObbAxes& a, const ObbAxes& b) {
  const glm::vec3& ea = a.halfExtents;
  const glm::vec3& eb = b.halfExtents;

  // One coordinate of A's three axes, across the lanes.
  const Lanes ax = Load(a.rows[0]);
  const Lanes ay = Load(a.rows[1]);
  const Lanes az = Load(a.rows[2]);
  // r[i][j] = dot(axesA[i], axesB[j]), summed x, then y, then z; the rows are the same values.
  Cosines c;
  const Lanes slack = Splat(kAxisSlack);
  auto fill = [&](int j) {
    c.column[j] = ax * Splat(b.rows[0][j]) + ay * Splat(b.rows[1][j]) + az * Splat(b.rows[2][j]);
    c.absColumn[j] = Abs(c.column[j]) + slack;
  };
  fill(0);
  fill(1);
  fill(2);
  Transpose(c.column, c.row);
  c.absRow[0] = Abs(c.row[0]) + slack;
  c.absRow[1] = Abs(c.row[1]) + slack;
  c.absRow[2] = Abs(c.row[2]) + slack;
  const Lanes ea3 = Set(ea);

  ObbPairTerms out;
  for (int k = 0; k < 3; ++k) {
    Store(c.row[k], out.row[k]);
    Store(c.column[k], out.column[k]);
  }
  // A's face normals, lane i: ea[i] + (eb[0] absR[i][0] + eb[1] absR[i][1] + eb[2] absR[i][2]).
  const Lanes rbFaces = Splat(eb.x) * c.absColumn[0] + Splat(eb.y) * c.absColumn[1] + Splat(eb.z) * c.absColumn[2];
  Store(ea3 + rbFaces, out.faceReachA);
  // B's face normals, lane j: (ea[0] absR[0][j] + ea[1] absR[1][j] + ea[2] absR[2][j]) + eb[j].
  const Lanes raFaces = Splat(ea.x) * c.absRow[0] + Splat(ea.y) * c.absRow[1] + Splat(ea.z) * c.absRow[2];
  Store(raFaces + Set(eb), out.faceReachB);
  // Cross products of one edge direction from each box.
  const Lanes ea1 = Next(ea3), ea2 = AfterNext(ea3);
  Store(EdgeReach<0>(c, ea1, ea2, eb), out.edgeReach[0]);
  Store(EdgeReach<1>(c, ea1, ea2, eb), out.edgeReach[1]);
  Store(EdgeReach<2>(c, ea1, ea2, eb), out.edgeReach[2]);
  return out;
}

// The tests have no side effects, so skipping the edge axes once a face axis separates gives what
// doing them all would.
bool Overlaps(const ObbAxes& a, const ObbAxes& b, const ObbPairTerms& terms) {
  const Lanes ax = Load(a.rows[0]);
  const Lanes ay = Load(a.rows[1]);
  const Lanes az = Load(a.rows[2]);
  const glm::vec3 offset = b.center - a.center;
  // Lane i: t[i] = dot(offset, axesA[i]).
  const Lanes t = ax * Splat(offset.x) + ay * Splat(offset.y) + az * Splat(offset.z);
  // A's face normals, lane i: |t[i]| > the face reach.
  int separated = Greater(Abs(t), Load(terms.faceReachA));
  // B's face normals, lane j: |t[0] r[0][j] + t[1] r[1][j] + t[2] r[2][j]| > the face reach.
  const Lanes distances = SplatLane<0>(t) * Load(terms.row[0]) + SplatLane<1>(t) * Load(terms.row[1]) +
                          SplatLane<2>(t) * Load(terms.row[2]);
  separated |= Greater(Abs(distances), Load(terms.faceReachB));
  if (separated != 0) return false;
  const Lanes t1 = Next(t), t2 = AfterNext(t);
  separated |= SeparatedByEdges(Load(terms.column[0]), Load(terms.edgeReach[0]), t1, t2) |
               SeparatedByEdges(Load(terms.column[1]), Load(terms.edgeReach[1]), t1, t2) |
               SeparatedByEdges(Load(terms.column[2]), Load(terms.edgeReach[2]), t1, t2);
  return separated == 0;
}

bool Overlaps(const ObbAxes& a, const ObbAxes& b) { return Overlaps(a, b, PairTermsOf(a, b)); }

glm::vec3 ClosestPoint(const Obb& box, glm::vec3 point) {
  const glm::vec3 extents = glm::abs(box.halfExtents);
  const glm::vec3 local = glm::clamp(LocalPoint(box, point), -extents, extents);
  return box.center + glm::normalize(box.rotation) * local;
}

bool Overlaps(const Obb& box, const Sphere& sphere) {
  // Work in the box's frame, where the nearest point is a plain clamp.
  const glm::vec3 extents = glm::abs(box.halfExtents);
  const glm::vec3 local = LocalPoint(box, sphere.center);
  const glm::vec3 gap = local - glm::clamp(local, -extents, extents);
  return glm::dot(gap, gap) <= sphere.radius * sphere.radius;
}

bool Overlaps(const Sphere& sphere, const Obb& box) { return Overlaps(box, sphere); }

bool Overlaps(const Sphere& a, const Sphere& b) {
  const glm::vec3 offset = b.center - a.center;
  const float reach = std::fabs(a.radius) + std::fabs(b.radius);
  return glm::dot(offset, offset) <= reach * reach;
}

Aabb Bounds(const Obb& box) { return Bounds(AxesOf(box)); }

Aabb Bounds(const ObbAxes& box) {
  const glm::vec3 reach = ReachOf(box);
  return {box.center - reach, box.center + reach};
}

// |axes[0]| e.x + |axes[1]| e.y + |axes[2]| e.z coordinate by coordinate, with glm's abs.
glm::vec3 ReachOf(const ObbAxes& box) {
  const glm::mat3& axes = box.axes;
  const glm::vec3& e = box.halfExtents;
  return ToVec3(GlmAbs(Set(axes[0])) * Splat(e.x) + GlmAbs(Set(axes[1])) * Splat(e.y) +
                GlmAbs(Set(axes[2])) * Splat(e.z));
}

Aabb Bounds(const Sphere& sphere) {
  const glm::vec3 reach(std::fabs(sphere.radius));
  return {sphere.center - reach, sphere.center + reach};
}

bool Contains(const Obb& box, glm::vec3 point) {
  const glm::vec3 local = glm::abs(LocalPoint(box, point));
  const glm::vec3 extents = glm::abs(box.halfExtents);
  return local.x <= extents.x && local.y <= extents.y && local.z <= extents.z;
}

bool Contains(const Sphere& sphere, glm::vec3 point) {
  const glm::vec3 offset = point - sphere.center;
  return glm::dot(offset, offset) <= sphere.radius * sphere.radius;
}

bool Contains(const Aabb& box, glm::vec3 point) {
  return point.x >= box.min.x && point.x <= box.max.x && point.y >= box.min.y && point.y <= box.max.y &&
         point.z >= box.min.z && point.z <= box.max.z;
}

std::optional<float> RayPlane(const Ray& ray, glm::vec3 planeNormal, glm::vec3 planePoint) {
  const float normalLength = glm::length(planeNormal);
  const float directionLength = glm::length(ray.direction);
  if (!(normalLength > 0.0f) || !(directionLength > 0.0f)) return std::nullopt;
  const float denominator = glm::dot(planeNormal, ray.direction);
  if (std::fabs(denominator) <= 1e-7f * normalLength * directionLength) return std::nullopt;
  const float t = glm::dot(planeNormal, planePoint - ray.origin) / denominator;
  if (t < 0.0f) return std::nullopt;
  return t;
}

}  // namespace engine
