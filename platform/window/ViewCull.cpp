// ViewCull: the clip planes from the matrix's rows (Gribb and Hartmann) and the ball test.
#include "platform/window/ViewCull.h"

#include <algorithm>
#include <cmath>

namespace engine {

ViewCull::ViewCull(const glm::mat4& m) {
  const glm::vec4 row[4] = {{m[0][0], m[1][0], m[2][0], m[3][0]},
                            {m[0][1], m[1][1], m[2][1], m[3][1]},
                            {m[0][2], m[1][2], m[2][2], m[3][2]},
                            {m[0][3], m[1][3], m[2][3], m[3][3]}};
  for (int axis = 0; axis < 3; ++axis) {
    planes[axis * 2] = row[3] + row[axis];
    planes[axis * 2 + 1] = row[3] - row[axis];
  }
  for (glm::vec4& p : planes) {
    const float length = glm::length(glm::vec3(p));
    if (length > 0) p /= length;
  }
}

bool ViewCull::MayShow(glm::vec3 centre, float radius) const {
  for (const glm::vec4& p : planes)
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  return true;
}

bool ViewCull::MayShow(const glm::mat4& model, float meshRadius) const {
  return MayShow(glm::vec3(model[3]), meshRadius * Stretch(model));
}

float ViewCull::Stretch(const glm::mat4& model) {
  const glm::vec3 a(model[0]), b(model[1]), c(model[2]);
  const float aa = glm::dot(a, a), bb = glm::dot(b, b), cc = glm::dot(c, c);
  // The longest axis when the axes are square to each other (rotations and scales), else (a
  // parent's scale sheared by a child's rotation) the root of the sum of their squares, which is
  // never less.
  const float tolerance = 1e-4f * (aa + bb + cc);
  const bool square = std::fabs(glm::dot(a, b)) <= tolerance && std::fabs(glm::dot(b, c)) <= tolerance &&
                      std::fabs(glm::dot(a, c)) <= tolerance;
  return std::sqrt(square ? std::max({aa, bb, cc}) : aa + bb + cc);
}

float ViewCull::BoundRadius(const MeshData& mesh) {
  float farthest = 0;
  for (std::size_t i = 0; i + 2 < mesh.vertices.size(); i += MeshData::kFloatsPerVertex)
    farthest = std::max(farthest, glm::length(glm::vec3(mesh.vertices[i], mesh.vertices[i + 1], mesh.vertices[i + 2])));
  return farthest;
}

}  // namespace engine
