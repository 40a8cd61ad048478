// BallMovement: makes a carried object (box, money stack, walker's ball) trail its stack point in
// x and z with a lag that grows with its stack index, and turn with the motor's path. Gives the
// object back to the BoxPool when the followed point is gone.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <glm/glm.hpp>

#include "platform/Engine.h"
#include "platform/PathCreator.h"
#include "platform/PathFollower.h"

class BoxPool;

class BallMovement final : public engine::Component {
 public:
  // Place in the visual stack, 1 at the bottom; 0 keeps up at once.
  int index = 0;
  engine::Ref<engine::Transform> followedCube;
  glm::vec3 velocity{0.0f};
  engine::Ref<engine::PathCreator> path;
  // The carrying level model; its parent's PathFollower gives the distance. Empty for the walker.
  engine::Ref<engine::Transform> motor;
  engine::Ref<BoxPool> boxPool;

  void Start() override;
  void Update() override;

  void Dump(nlohmann::json& out) const override;

 private:
  // The rare ends of Update, kept out of its way.
  [[gnu::cold, gnu::noinline]] void BackToPool();
  [[noreturn, gnu::cold, gnu::noinline]] void ThrowNoMotorRoot(const engine::Transform& carrier) const;
};
