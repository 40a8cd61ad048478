// ItemPointer: projects the target with the main camera every frame and places the "Pointer"
// child on the overlay, clamped into the bordered screen while the target is outside it.
#include "tutorial/ItemPointer.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/Camera.h"

namespace {
constexpr const char* kPointer = "Pointer";
constexpr float kRadToDeg = 57.29578f;
}  // namespace

void ItemPointer::Awake() {
  target = nullptr;
  engine::GameObject& pointer = GetGameObject().Child(kPointer);
  pointerRectTransform = pointer.GetComponentChecked<engine::RectTransform>();
  borderSize = 100;
  image = pointer.GetComponentChecked<engine::Image>();
}

void ItemPointer::Update() {
  // A destroyed target counts as none: the pointer stays where it was.
  if (!target.Valid()) return;
  const engine::Camera& camera = engine::Camera::MainChecked();
  const glm::vec3 targetPosition = target->GetTransform().GetPosition();
  glm::vec3 p = camera.WorldToScreenPoint(targetPosition);
  const float w = static_cast<float>(GetWorld().screen.width);
  const float h = static_cast<float>(GetWorld().screen.height);
  const float b = borderSize;
  const bool offScreen = p.x <= b || p.y <= b || p.x >= w - b || p.y >= h - b;

  // The camera's depth is deliberately not subtracted. atan2 of the raw difference equals atan2 of
  // its normalised form, and gives 0 instead of NaN when the difference is zero.
  const glm::vec3 cameraPosition = camera.GetTransform().GetPosition();
  const glm::vec3 d{targetPosition.x - cameraPosition.x, targetPosition.y - cameraPosition.y, targetPosition.z};
  const float angle = std::atan2(d.z, d.x) * kRadToDeg;
  engine::Transform& pointer = pointerRectTransform->GetTransform();
  pointer.SetLocalEulerAngles({0.0f, 0.0f, angle});

  if (offScreen) {
    image->sprite = arrow;
    if (p.x <= b) p.x = b;
    if (p.x >= w - b) p.x = w - b;
    if (p.y <= b) p.y = b;
    if (p.y >= h - b) p.y = h - b;
  } else {
    image->sprite = sign;
  }
  pointer.SetPosition(p);
  glm::vec3 local = pointer.GetLocalPosition();
  local.z = 0;
  pointer.SetLocalPosition(local);
}

void ItemPointer::SetItemTransformForTutorials(engine::Ref<engine::GameObject> item) {
  GetGameObject().Child(kPointer).SetActive(true);
  target = item;
}

void ItemPointer::Dump(nlohmann::json& out) const {
  out["hasTarget"] = target.Valid();
  out["borderSize"] = borderSize;
  if (const engine::Image* i = image.Get()) out["sprite"] = i->sprite;
  if (const engine::RectTransform* r = pointerRectTransform.Get()) {
    const glm::vec3 p = r->GetTransform().GetPosition();
    out["pointer"] = {p.x, p.y};
  }
}
