// BallDistributorManager: the ball shelf, an endless source of copies of its display balls for the
// walker's carried stack. Something else decides when to call GetBall (ShelfBallFeeder in the scene).
// Depends on IdleCharacter (the stack) and BallMovement (a handed-over ball trails the walker).
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <glm/glm.hpp>

#include "platform/Engine.h"

class IdleCharacter;

class BallDistributorManager : public engine::Component {
 public:
  // Height of one ball in the stack point's space.
  static constexpr float kBallHeight = 7.6f;
  // The hop onto the stack; the ball stays a child of the stack point for as long.
  static constexpr float kHandOverSeconds = 0.25f;
  static constexpr float kHandOverJumpPower = 5.0f;

  // The display balls in shelf order; the first active one is the one copied.
  engine::List<engine::Ref<engine::GameObject>> rafBalls;
  engine::Ref<IdleCharacter> idleMoneyManager;

  void Start() override;

  // Hands a copy of the first active shelf ball to the walker, starting from world point `pos`.
  // No capacity check: the stack grows whatever the walker's maxBallCount.
  void GetBall(glm::vec3 pos);

  void Dump(nlohmann::json& out) const override;

 private:
  // Lets go of the ball once its hop has landed, so from then on only its follower moves it.
  engine::Routine SetNull(engine::Ref<engine::GameObject> ball);
};
