// Overlap and containment tests for trigger volumes; the box/box test is the separating-axis
// theorem worked in the first box's frame.
#include "platform/Shapes.h"

#include <cmath>

namespace engine {

namespace {

// Slack added to |cos| between box axes. Parallel edges make their cross-product axis vanish, and
// without it rounding alone could then report a separation that is not there.
constexpr float kAxisSlack = 1e-6f;

glm::mat3 Axes(const glm::quat& rotation) {
    return glm::mat3_cast(glm::normalize(rotation));
}

glm::vec3 LocalPoint(const Obb& box, glm::vec3 point) {
    return glm::conjugate(glm::normalize(box.rotation)) * (point - box.center);
}

}  // namespace

ObbAxes AxesOf(const Obb& box) {
    return ObbAxes{box.center, glm::abs(box.halfExtents), Axes(box.rotation)};
}

bool Overlaps(const Obb& a, const Obb& b) {
    return Overlaps(AxesOf(a), AxesOf(b));
}

namespace {

// The test of the axis A's edge i x B's edge j, written out per (i, j) so every index is a constant.
template <int i, int j>
bool SeparatedByEdges(const glm::vec3& ea, const glm::vec3& eb, const float (&r)[3][3], const float (&absR)[3][3],
                      const glm::vec3& t) {
    constexpr int i1 = (i + 1) % 3;
    constexpr int i2 = (i + 2) % 3;
    constexpr int j1 = (j + 1) % 3;
    constexpr int j2 = (j + 2) % 3;
    const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
    const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
    const float distance = t[i2] * r[i1][j] - t[i1] * r[i2][j];
    return std::fabs(distance) > ra + rb;
}

}  // namespace

bool Overlaps(const ObbAxes& a, const ObbAxes& b) {
    const glm::mat3& axesA = a.axes;
    const glm::mat3& axesB = b.axes;
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;

    float r[3][3];     // r[i][j]: cosine between A's axis i and B's axis j
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(axesA[i], axesB[j]);
            absR[i][j] = std::fabs(r[i][j]) + kAxisSlack;
        }
    }
    const glm::vec3 offset = b.center - a.center;
    const glm::vec3 t(glm::dot(offset, axesA[0]), glm::dot(offset, axesA[1]), glm::dot(offset, axesA[2]));

    // A's face normals.
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    // B's face normals.
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float distance = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(distance) > ra + eb[j]) return false;
    }
    // Cross products of one edge direction from each box, in the order i, then j.
    return !(SeparatedByEdges<0, 0>(ea, eb, r, absR, t) || SeparatedByEdges<0, 1>(ea, eb, r, absR, t) ||
             SeparatedByEdges<0, 2>(ea, eb, r, absR, t) || SeparatedByEdges<1, 0>(ea, eb, r, absR, t) ||
             SeparatedByEdges<1, 1>(ea, eb, r, absR, t) || SeparatedByEdges<1, 2>(ea, eb, r, absR, t) ||
             SeparatedByEdges<2, 0>(ea, eb, r, absR, t) || SeparatedByEdges<2, 1>(ea, eb, r, absR, t) ||
             SeparatedByEdges<2, 2>(ea, eb, r, absR, t));
}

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

bool Overlaps(const Sphere& sphere, const Obb& box) {
    return Overlaps(box, sphere);
}

bool Overlaps(const Sphere& a, const Sphere& b) {
    const glm::vec3 offset = b.center - a.center;
    const float reach = std::fabs(a.radius) + std::fabs(b.radius);
    return glm::dot(offset, offset) <= reach * reach;
}

Aabb Bounds(const Obb& box) { return Bounds(AxesOf(box)); }

Aabb Bounds(const ObbAxes& box) {
    const glm::mat3& axes = box.axes;
    const glm::vec3& e = box.halfExtents;
    const glm::vec3 reach = glm::abs(axes[0]) * e.x + glm::abs(axes[1]) * e.y + glm::abs(axes[2]) * e.z;
    return {box.center - reach, box.center + reach};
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
