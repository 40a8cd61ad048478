// RunnerFinishLine: the end of the runner track. When the player crosses it, its swerve steering
// stops (the runner halts) and the UI manager ends the level in success. Needs a trigger collider.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class RunnerFinishLine : public engine::Component {
 public:
  bool crossed = false;

  void OnTriggerEnter(engine::Collider& other) override;
  void Dump(nlohmann::json& out) const override;
};
