// CanvasGroup: the hierarchy walks for opacity and interactability.
#include "platform/CanvasGroup.h"

#include <nlohmann/json.hpp>

#include "platform/World.h"

namespace engine {

// Answers fade and lock questions by climbing from an object to its root on every call; nothing is
// cached here, so a changed group counts at once.
void CanvasGroup::Dump(nlohmann::json& out) const {
  out["alpha"] = alpha;
  out["interactable"] = interactable;
}

float EffectiveAlpha(const GameObject& object) {
  float a = 1.0f;
  // An alpha of 0.5 here under a parent's 0.5 gives 0.25; disabled groups leave the product alone.
  for (const Transform* t = &object.GetTransform(); t; t = t->GetParent())
    for (const CanvasGroup* g : t->GetGameObject().GetComponents<CanvasGroup>())
      if (g->IsEnabled()) a *= g->alpha;
  return a;
}

bool GroupsAllowInteraction(const GameObject& object) {
  for (const Transform* t = &object.GetTransform(); t; t = t->GetParent())
    for (const CanvasGroup* g : t->GetGameObject().GetComponents<CanvasGroup>())
      if (g->IsEnabled() && !g->interactable) return false;
  return true;
}

}  // namespace engine
