// IdleCharacter: the walker's pockets: collects money pickups it touches, carries the stack of shelf
// balls handed to it (BallDistributorManager), hands them all over in a release area and plays the
// money burst when a zone takes its money. Depends on the wallet, the BoxPool and BallMovement.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class BoxPool;

class IdleCharacter : public engine::Component {
 public:
  // The walker's scene object is found by this name (zones) and carries this tag (triggers).
  static constexpr const char* kPlayerName = "Player";

  // Template of the burst: an object with a MoneyInstantiateSystem.
  engine::Ref<engine::GameObject> moneyInstantiateSystem;
  // The child "MoneyStackPoint": carried balls pile up above it.
  engine::Ref<engine::GameObject> ballStackPoint;
  // Carried balls in the order received; the last is the top of the stack.
  engine::List<engine::Ref<engine::GameObject>> stackingBallList;
  // When the stack counts as full. Only the full-stack sign cares: nothing stops a longer stack.
  int maxBallCount = 6;
  // Full-stack sign, shown while the walker stands at the shelf with a full stack.
  engine::Ref<engine::GameObject> fullText;
  engine::Ref<BoxPool> pool;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // Takes the pickup `other` out of the scene and has the wallet add one money step for it.
  virtual void SetMoney(engine::Collider& other);
  // Plays the money burst at the walker: a clone of the template that lives 3 s.
  void InstantiateMoney();

  // The active object named kPlayerName; throws SceneContentError when the scene has none.
  static engine::GameObject& FindPlayer(const engine::World& world);

  void Dump(nlohmann::json& out) const override;

 private:
  void ReleaseBalls(engine::Collider& area);
};
