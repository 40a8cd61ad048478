// Button: a clickable overlay object. Its hit area is the screen rect of the RectTransform on the
// same object (a button without one cannot be hit). UiSystem decides when a press and release
// make a click; Click() itself runs the actions unconditionally.
#pragma once

#include <functional>
#include <vector>

#include "platform/Component.h"

namespace engine {

class Button final : public Component {
 public:
  Button() = default;
  // Clones keep the actions added to the original (a template wired up in the scene builder
  // gives every copy the same actions).
  Button(const Button&) = default;

  bool interactable = true;
  // A press that starts on this button, and the gesture up to its release, stays with the overlay:
  // the game's view of the pointer does not see it (a settings panel over a play area).
  bool capturesPointer = false;

  void AddListener(std::function<void()> action);
  void RemoveAllListeners();
  int ListenerCount() const { return static_cast<int>(actions.size()); }
  // Runs a copy of the action list in order, so an action may add or remove actions (a start
  // button that works once clears its own list). A throwing action ends only itself.
  void Click();

  void Dump(nlohmann::json& out) const override;

 private:
  std::vector<std::function<void()>> actions;
};

}  // namespace engine
