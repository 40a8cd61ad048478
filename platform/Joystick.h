// Joystick: an on-screen stick on an overlay object with a RectTransform. A drag that starts on its
// rect steers it; Horizontal()/Vertical() read the deflection in [-1, 1]. JoystickSystem feeds it
// the pointer in the Input phase, so every Update of the frame sees the same fresh values.
#pragma once

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {

class RectTransform;

class Joystick : public Component {
 public:
  Joystick() = default;
  // A copy starts at rest: it holds no pointer and has no script override.
  Joystick(const Joystick& other);

  // Full deflection is reached this many "radii" from the press point, the radius being half the
  // rect's smaller side.
  float handleRange = 1.0f;
  // Deflections of at most this length (0..1) read as exactly 0 on both axes.
  float deadZone = 0.0f;
  // The knob: a child rect anchored at the stick's centre that shows the deflection. It is moved
  // off the centre by the deflection times the radius (in the stick's own units), so it follows
  // the finger up to the rim and springs back on release. Optional; set in the scene.
  Ref<RectTransform> handle;

  float Horizontal() const { return axes.x; }
  float Vertical() const { return axes.y; }
  glm::vec2 Direction() const { return axes; }
  // Whether a drag that started on this stick is going on.
  bool IsHeld() const { return held; }
  // Where that drag started, in screen pixels.
  glm::vec2 PressPoint() const { return pressPoint; }

  // Sets the axes directly (each clamped to [-1, 1]) until the stick next sees the pointer: a press
  // on it, a move of the pointer it holds, or that pointer's release.
  void SetAxes(float horizontal, float vertical);

  // Registers with the world's JoystickSystem.
  void Awake() override;
  // A stick that is switched off lets go and reads 0, 0.
  void OnDisable() override;
  void Dump(nlohmann::json& out) const override;

  // Called by JoystickSystem once per frame, before Update. Throws SceneContentError on a press
  // when the object has no RectTransform.
  void ReadPointer(bool pressed, bool held, glm::vec2 position);

 private:
  void Release();
  // Puts the knob where the axes say.
  void ShowHandle();

  glm::vec2 axes{0.0f};
  glm::vec2 pressPoint{0.0f};
  glm::vec2 lastPosition{0.0f};
  bool held = false;
};

}  // namespace engine
