// PathCreator: sampling and the checked accessor.
#include "platform/PathCreator.h"

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"

namespace engine {

// Both SetPath forms end in one newly sampled, immutable VertexPath; only this component's pointer
// is replaced, so clones made earlier keep the path they shared.
void PathCreator::SetPath(const BezierPath& bezier, float spacing) {
  path = std::make_shared<const VertexPath>(bezier, spacing);
}

void PathCreator::SetPath(const std::vector<glm::vec3>& anchors, float spacing) {
  SetPath(BezierPath(anchors), spacing);
}

void PathCreator::ThrowNoPath() const {
  throw SceneContentError("path object \"" + GetGameObject().name +
                          "\" has no path; call SetPath when building the scene");
}

void PathCreator::Dump(nlohmann::json& out) const {
  out["hasPath"] = path != nullptr;
  // Tests the pointer rather than calling Path(), which would throw, so an object with no path can
  // still be dumped.
  if (path) {
    out["length"] = path->Length();
    out["vertexCount"] = path->VertexCount();
  }
}

}  // namespace engine
