// PerspectivePan: drags the camera along world X so the ground point under the finger stays under
// it, picking points on the plane Z = groundZ (works for a perspective camera), within minX..maxX.
#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/Camera.h"
#include "platform/Engine.h"

class GManager;

class PerspectivePan : public engine::Component {
 public:
  // Kept this far inside the bounds when clamped.
  static constexpr float kEdgeInset = 0.01f;

  glm::vec3 touchStart{0.0f};
  engine::Ref<engine::Camera> cam;
  float groundZ = 0;
  float minX = 0;
  float maxX = 0;
  engine::Ref<GManager> gman;

  void Start() override;
  void Update() override;
  // The point under the pointer on the plane Z = z; the ray's origin when the ray misses it.
  glm::vec3 GetWorldPosition(float z) const;

  void Dump(nlohmann::json& out) const override;
};
