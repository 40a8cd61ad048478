// WalkerStartButton: scene glue on the walker area's overlay. The UI manager's own start action
// also starts the courier fleet, tutorial and day cycle, which this area lacks, so this takes the
// start button over: a tap hides it and raises UIManager::OnStart (which switches the walker on).
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

namespace engine {
class Button;
}

class WalkerStartButton : public engine::Component {
 public:
  // The button on the overlay's child "FullscreenButton" (the object this sits on).
  engine::Ref<engine::Button> startButton;
  bool hasStarted = false;

  // Must come after the UIManager's start-up, whose start action it replaces: put it on the same
  // object, after the UIManager.
  void Start() override;
  void StartWalking();

  void Dump(nlohmann::json& out) const override;
};
