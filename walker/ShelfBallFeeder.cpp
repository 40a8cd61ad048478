// ShelfBallFeeder: hands balls over at a steady pace while the walker is at the shelf.
#include "walker/ShelfBallFeeder.h"

#include <nlohmann/json.hpp>

#include "platform/Collider.h"
#include "shell/Tags.h"
#include "walker/BallDistributorManager.h"
#include "walker/IdleCharacter.h"

void ShelfBallFeeder::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetGameObject().CompareTag(Tags::Player)) return;
  isWalkerInside = true;
  // The first ball comes a moment after arrival, not at the first touch of the edge.
  nextHandOverTime = static_cast<float>(GetWorld().time.time) + handOverGap;
}

void ShelfBallFeeder::OnTriggerExit(engine::Collider& other) {
  if (other.GetGameObject().CompareTag(Tags::Player)) isWalkerInside = false;
}

void ShelfBallFeeder::Update() {
  if (!isWalkerInside) return;
  const double now = GetWorld().time.time;
  if (now < static_cast<double>(nextHandOverTime)) return;
  const IdleCharacter& walker = *shelf->idleMoneyManager;
  // A full stack gets nothing more; the walker's own sign tells the player so.
  if (walker.stackingBallList.Count() >= walker.maxBallCount) return;
  shelf->GetBall(shelf->GetTransform().GetPosition());
  nextHandOverTime = static_cast<float>(now) + handOverGap;
}

void ShelfBallFeeder::Dump(nlohmann::json& out) const {
  out["isWalkerInside"] = isWalkerInside;
  out["handOverGap"] = handOverGap;
}
