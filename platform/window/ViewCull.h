// ViewCull: whether a mesh instance can show in a view, from a ball around it and the six planes
// of the view's clip volume. An instance wholly outside one plane is skipped before the GL sees
// it: a software GL transforms every vertex of every draw on the calling thread, and a late game
// has hundreds of meshes off the screen. The test is conservative: an instance that shows is
// never skipped, one just outside a corner may still be drawn.
#pragma once

#include <glm/glm.hpp>

#include "platform/window/Meshes.h"

namespace engine {

class ViewCull {
 public:
  // Planes of the clip volume -w <= x, y, z <= w of this view-projection matrix, in world space.
  explicit ViewCull(const glm::mat4& viewProjection);
  // False only when the ball lies wholly outside the view.
  bool MayShow(glm::vec3 centre, float radius) const;
  // The same for a mesh whose vertices lie within `meshRadius` of its origin, placed by `model`.
  bool MayShow(const glm::mat4& model, float meshRadius) const;
  // The distance of the mesh's farthest vertex from its origin.
  static float BoundRadius(const MeshData& mesh);
  // How far the linear part of `model` can stretch a ball: never less than its largest factor.
  static float Stretch(const glm::mat4& model);

 private:
  glm::vec4 planes[6];  // (normal, offset) with unit normals: dot(n, p) + offset >= 0 inside
};

}  // namespace engine
