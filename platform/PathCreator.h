// PathCreator: a scene object that carries a closed bezier path, sampled once into a vertex
// path that followers read every frame. Clones share the sampled path (it never changes after
// it is set), so cloning a path object is cheap.
#pragma once

#include <memory>

#include "platform/BezierPath.h"
#include "platform/Component.h"
#include "platform/VertexPath.h"

namespace engine {

class PathCreator final : public Component {
 public:
  PathCreator() = default;
  PathCreator(const PathCreator&) = default;

  // Samples the path; `spacing` is the distance between vertices in world units.
  void SetPath(const BezierPath& bezier, float spacing = 0.5f);
  void SetPath(const std::vector<glm::vec3>& anchors, float spacing = 0.5f);
  bool HasPath() const { return path != nullptr; }
  // Throws SceneContentError naming the object when no path was set.
  const VertexPath& Path() const {
    if (!path) [[unlikely]]
      ThrowNoPath();
    return *path;
  }

  void Dump(nlohmann::json& out) const override;

 private:
  [[noreturn]] void ThrowNoPath() const;
  std::shared_ptr<const VertexPath> path;
};

}  // namespace engine
