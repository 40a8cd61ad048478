// MeshRenderer: draws one of the built-in meshes with a material. Data for the renderer only;
// the component's enabled flag is its visibility.
#pragma once

#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Material.h"

namespace engine {

class MeshRenderer final : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer&) = default;

  std::string mesh = "Cube";  // "Cube", "Cylinder", "Sphere", "Capsule" or "Plane"
  Material material;

  // Whether `name` is one of the built-in meshes a renderer can draw.
  static bool IsBuiltInMesh(std::string_view name);

  // Listed in the world's RenderLists while enabled and active.
  void OnEnable() override;
  void OnDisable() override;

  void Dump(nlohmann::json& out) const override;
};

}  // namespace engine
