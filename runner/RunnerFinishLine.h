// RunnerFinishLine: the end of the runner track. When the player crosses it, its swerve steering
// stops (the runner halts) and the UI manager ends the level: in success when the player brings
// at least one platform in its chain, in failure when it lost or missed them all (a player with
// no chain at all succeeds). Needs a trigger collider.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class RunnerFinishLine : public engine::Component {
 public:
  bool crossed = false;

  void OnTriggerEnter(engine::Collider& other) override;
  void Dump(nlohmann::json& out) const override;
};
