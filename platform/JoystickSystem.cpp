// JoystickSystem: the per-frame pointer hand-out to the registered joysticks.
#include "platform/JoystickSystem.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/UiSystem.h"

namespace engine {

void JoystickSystem::Register(Joystick& joystick) {
  for (const Ref<Joystick>& j : joysticks)
    if (j.Id() == joystick.Id()) return;
  joysticks.emplace_back(&joystick);
}

int JoystickSystem::JoystickCount() const {
  return static_cast<int>(
      std::count_if(joysticks.begin(), joysticks.end(), [](const Ref<Joystick>& j) { return j.Valid(); }));
}

void JoystickSystem::Run(World& world, Phase phase) {
  if (phase != Phase::Input) return;
  const auto gone = [](const Ref<Joystick>& j) { return !j.Valid(); };
  joysticks.erase(std::remove_if(joysticks.begin(), joysticks.end(), gone), joysticks.end());
  if (joysticks.empty()) return;
  // Rects must be laid out before a press is tested against them, whichever system came first.
  if (UiSystem* ui = world.FindSystem<UiSystem>()) ui->LayoutIfNeeded();
  const Input& in = world.input;
  for (std::size_t i = 0; i < joysticks.size(); ++i) {
    Joystick* j = joysticks[i].Get();
    if (!j || j->IsBeingDestroyed() || !j->IsActiveAndEnabled() || j->GetGameObject().IsTemplate()) continue;
    world.SafeCall("Joystick", j, [&] { j->ReadPointer(in.PointerDown(), in.PointerHeld(), in.PointerPosition()); });
  }
}

}  // namespace engine
