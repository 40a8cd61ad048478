// TutorialManager: overlays open one at a time; every opening starts by closing the open one, so a
// later call takes over and an earlier routine's final close may hide the later overlay.
#include "tutorial/TutorialManager.h"

#include <nlohmann/json.hpp>

void TutorialManager::OpenTutorial(const std::string& name, float remainingTime, float startingTime) {
  StartRoutine(OpenTutorialByName(name, remainingTime, startingTime));
}

engine::Routine TutorialManager::OpenTutorialByName(std::string name, float time, float startingTime) {
  CloseTutorial();
  co_await engine::Wait(startingTime);
  engine::GameObject* overlay = nullptr;
  for (engine::Transform* child : GetTransform().Children())
    if (child->GetGameObject().name == name) {
      overlay = &child->GetGameObject();
      break;
    }
  // An unknown name opens nothing and ends the routine before its final close.
  if (!overlay)
    throw engine::SceneContentError("TutorialManager \"" + GetGameObject().name + "\" has no overlay child \"" + name +
                                    "\"; add it or use a name from TutorialTypes");
  tutorial = *overlay;
  overlay->SetActive(true);
  co_await engine::Wait(time);
  CloseTutorial();
}

void TutorialManager::CloseTutorial() {
  if (!tutorial.Valid()) return;
  tutorial->SetActive(false);
  tutorial = nullptr;
}

void TutorialManager::Dump(nlohmann::json& out) const {
  if (const engine::GameObject* open = tutorial.Get())
    out["open"] = open->name;
  else
    out["open"] = nullptr;
}
