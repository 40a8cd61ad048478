// ZonePurchaseTrigger: the walker's arrival starts a purchase attempt.
#include "walker/ZonePurchaseTrigger.h"

#include <nlohmann/json.hpp>

#include "platform/Collider.h"
#include "shell/Tags.h"
#include "walker/BuyNewArea.h"
#include "walker/UpgradeArea.h"

// Filters entering colliders by the Player tag, then looks up the purchase components afresh, so
// nothing depends on Start order.
void ZonePurchaseTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetGameObject().CompareTag(Tags::Player)) return;
  engine::GameObject& zone = GetGameObject();
  BuyNewArea* area = zone.GetComponent<BuyNewArea>();
  UpgradeArea* upgrade = zone.GetComponent<UpgradeArea>();
  // A miswired zone throws only once the player steps in, before anything is counted.
  if (!area && !upgrade)
    throw engine::SceneContentError("ZonePurchaseTrigger on \"" + zone.name +
                                    "\" has no BuyNewArea or UpgradeArea beside it; add one or remove the trigger");
  // Counts entries, not purchases: a busy UpgradeArea ignores the call, yet this still rises.
  ++attempts;
  if (area) area->UnlockNewArea();
  if (upgrade) upgrade->SetMoneyToUpgradeArea();
}

void ZonePurchaseTrigger::Dump(nlohmann::json& out) const { out["attempts"] = attempts; }
