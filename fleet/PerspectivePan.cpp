// PerspectivePan: the camera pan. Picks the ground point under the pointer on a plane rather than
// scaling screen distances, so the ground sticks to the finger whatever the perspective.
#include "fleet/PerspectivePan.h"

#include <nlohmann/json.hpp>

#include "fleet/GManager.h"
#include "platform/Shapes.h"

void PerspectivePan::Start() { gman = GetWorld().FindObjectOfType<GManager>(); }

void PerspectivePan::Update() {
  const engine::Input& input = GetWorld().input;
  engine::Transform& camera = cam->GetTransform();
  if (input.PointerDown()) touchStart = GetWorldPosition(groundZ);
  if (input.PointerHeld()) {
    const glm::vec3 p = GetWorldPosition(groundZ);
    glm::vec3 pos = camera.GetPosition();
    pos.x += touchStart.x - p.x;
    camera.SetPosition(pos);
  }
  glm::vec3 pos = camera.GetPosition();
  if (pos.x < minX) {
    pos.x = minX + kEdgeInset;
    camera.SetPosition(pos);
  } else if (pos.x > maxX) {
    pos.x = maxX - kEdgeInset;
    camera.SetPosition(pos);
  }
}

glm::vec3 PerspectivePan::GetWorldPosition(float z) const {
  const engine::Ray ray = cam->ScreenPointToRay(GetWorld().input.PointerPosition());
  const float distance = engine::RayPlane(ray, glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 0.0f, z)).value_or(0.0f);
  return ray.GetPoint(distance);
}

void PerspectivePan::Dump(nlohmann::json& out) const {
  if (cam.Valid()) out["cameraX"] = cam->GetTransform().GetPosition().x;
}
