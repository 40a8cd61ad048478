// Joystick: capture of a drag that starts on the stick's rect, deflection from the press point,
// release, script override, dump.
#include "platform/Joystick.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/JoystickSystem.h"
#include "platform/RectTransform.h"
#include "platform/World.h"

namespace engine {

Joystick::Joystick(const Joystick& other)
    : Component(other), handleRange(other.handleRange), deadZone(other.deadZone), handle(other.handle) {}

void Joystick::Awake() { GetWorld().GetSystem<JoystickSystem>().Register(*this); }

void Joystick::OnDisable() { Release(); }

void Joystick::Release() {
  held = false;
  axes = glm::vec2(0.0f);
  ShowHandle();
}

void Joystick::ShowHandle() {
  RectTransform* knob = handle.Get();
  if (knob == nullptr) return;
  // The radius as the deflection measures it, but in the stick's local units, which the knob's
  // offset is in: on screen the knob then moves exactly as far as the finger, up to the rim.
  const Rect area = GetGameObject().GetComponentChecked<RectTransform>().GetLocalRect();
  const float radius = 0.5f * std::min(std::abs(area.width), std::abs(area.height)) * handleRange;
  knob->anchoredPosition = axes * radius;
  knob->Layout(knob->ParentArea());
}

void Joystick::SetAxes(float horizontal, float vertical) {
  // NaN would survive a clamp; read it as rest instead.
  auto clean = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f); };
  axes = {clean(horizontal), clean(vertical)};
  ShowHandle();
}

void Joystick::ReadPointer(bool pressed, bool pointerHeld, glm::vec2 position) {
  if (pressed) {
    // Only a press that starts on the stick takes the pointer; any other press is not ours.
    const Rect area = GetGameObject().GetComponentChecked<RectTransform>().GetScreenRect();
    if (!area.Contains(position)) return;
    held = true;
    pressPoint = lastPosition = position;
    axes = glm::vec2(0.0f);
    ShowHandle();
    return;
  }
  if (!held) return;
  if (!pointerHeld) {
    Release();
    return;
  }
  // A pointer held still is no event, so a script's SetAxes keeps its values meanwhile.
  if (position == lastPosition) return;
  lastPosition = position;

  const Rect area = GetGameObject().GetComponentChecked<RectTransform>().GetScreenRect();
  const float radius = 0.5f * std::min(std::abs(area.width), std::abs(area.height)) * handleRange;
  const glm::vec2 drag = position - pressPoint;
  glm::vec2 v(0.0f);
  if (radius > 0.0f) {
    v = drag / radius;
  } else if (drag != glm::vec2(0.0f)) {
    v = glm::normalize(drag);  // a stick with no travel: any drag is full deflection
  }
  const float length = glm::length(v);
  if (length > 1.0f) v /= length;
  if (!(length > deadZone)) v = glm::vec2(0.0f);
  axes = v;
  ShowHandle();
}

void Joystick::Dump(nlohmann::json& out) const {
  out["horizontal"] = axes.x;
  out["vertical"] = axes.y;
}

}  // namespace engine
