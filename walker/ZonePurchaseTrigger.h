// ZonePurchaseTrigger: scene glue on a one-shot or level purchase zone: each time the walker steps
// onto the zone's trigger, one purchase attempt is made (BuyNewArea::UnlockNewArea or
// UpgradeArea::SetMoneyToUpgradeArea on the same object). Leave and come back to try again.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class ZonePurchaseTrigger : public engine::Component {
 public:
  // Attempts made so far, for dumps.
  int attempts = 0;

  void OnTriggerEnter(engine::Collider& other) override;
  void Dump(nlohmann::json& out) const override;
};
