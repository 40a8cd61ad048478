// CanvasGroup: fades and locks a whole overlay subtree. Alphas multiply down the hierarchy; a
// group that is not interactable makes every button below it unclickable. Opacity alone never
// affects clicking: a fully transparent button still takes clicks.
#pragma once

#include "platform/Component.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Component {
 public:
  CanvasGroup() = default;
  CanvasGroup(const CanvasGroup&) = default;

  float alpha = 1;
  bool interactable = true;

  void Dump(nlohmann::json& out) const override;
};

// Product of the alphas of the enabled CanvasGroups on `object` and its ancestors (1 without any).
float EffectiveAlpha(const GameObject& object);
// False when an enabled CanvasGroup on `object` or an ancestor is not interactable.
bool GroupsAllowInteraction(const GameObject& object);

}  // namespace engine
