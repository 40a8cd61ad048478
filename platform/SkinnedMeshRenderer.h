// SkinnedMeshRenderer: a mesh deformed by an Animator's pose (characters). Here it carries the same
// data as MeshRenderer: a built-in mesh name and a material; the enabled flag is its visibility.
// It is a class of its own, so looking up a MeshRenderer never finds a skinned one.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Material.h"

namespace engine {

class SkinnedMeshRenderer final : public Component {
 public:
  SkinnedMeshRenderer() = default;
  SkinnedMeshRenderer(const SkinnedMeshRenderer&) = default;

  std::string mesh = "Capsule";  // "Cube", "Cylinder", "Sphere", "Capsule" or "Plane"
  Material material;

  // Listed in the world's RenderLists while enabled and active.
  void OnEnable() override;
  void OnDisable() override;

  void Dump(nlohmann::json& out) const override;
};

}  // namespace engine
