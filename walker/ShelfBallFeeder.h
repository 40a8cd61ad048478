// ShelfBallFeeder: scene glue on the shelf's area (a trigger tagged "RafBallArea"): while the walker
// stands in the area and has room in its stack, the shelf hands it a ball every handOverGap
// seconds (BallDistributorManager::GetBall, from the shelf's position).
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class BallDistributorManager;

class ShelfBallFeeder : public engine::Component {
 public:
  engine::Ref<BallDistributorManager> shelf;
  float handOverGap = 0.4f;
  // The walker's trigger volume is in the area.
  bool isWalkerInside = false;
  // Game time from which the next ball may go.
  float nextHandOverTime = 0;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Update() override;

  void Dump(nlohmann::json& out) const override;
};
