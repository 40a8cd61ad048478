// TutorialControl: the courier game's step-by-step hints. Loads the step "tutControl" into
// GManager::tutCount, shows a purchase hint while it is affordable and runs a step's action.
// The fleet, the speed boost and the UI manager advance the step; the panel's labels give the prices.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class UpgradeSystemBaseManager;
class GManager;
class SpeedUp;

class TutorialControl : public engine::Component {
 public:
  // The step at which the tutorial is over.
  static constexpr int kFinished = 8;
  // How long the camera-slide hint stays.
  static constexpr float kSlideHintTime = 3.5f;

  engine::Ref<UpgradeSystemBaseManager> upgradeBase;
  engine::Ref<GManager> gman;
  engine::Ref<SpeedUp> speedUp;

  void Awake() override;
  void Start() override;
  // Shows the purchase hints that are affordable at their step, while play is on.
  void Update() override;

  // Runs the action of the current step and moves the step on.
  void Tutorial();
  // Hides "TutSlideCamera" after 3.5 s.
  engine::Routine SlideTutClose();

  void Dump(nlohmann::json& out) const override;

 private:
  // Writes the current step as "tutControl".
  void SaveStep();
};
