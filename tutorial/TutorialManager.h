// TutorialManager: shows one named hint overlay (a direct child of its object, see TutorialTypes)
// at a time, after a delay and for a while. Reached through Singleton<TutorialManager>::Instance().
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"
#include "shell/Singleton.h"

class TutorialManager : public Singleton<TutorialManager> {
 public:
  // The overlay now open; empty when none is.
  engine::Ref<engine::GameObject> tutorial;

  // Closes the open overlay, opens `name` after startingTime and closes it remainingTime later.
  void OpenTutorial(const std::string& name, float remainingTime, float startingTime);

  void Dump(nlohmann::json& out) const override;

 private:
  engine::Routine OpenTutorialByName(std::string name, float time, float startingTime);
  void CloseTutorial();
};
