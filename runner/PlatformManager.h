// PlatformManager: on every runner platform and on the player (tagged "Player"). The chain side joins
// touched loose platforms into MainPlatformManager's chain; chained ones trail the player's x with a
// lag growing along it; throw and delete take them off. Platforms need a Collider and FollowConstraint.
#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"
#include "platform/FollowConstraint.h"

class MainPlatformManager;

class PlatformManager : public engine::Component {
 public:
  // Smoothing time added per chain position: position k trails by k times this.
  static constexpr float kLagPerPosition = 0.05f;
  // Where a platform sits relative to the element it follows, in that element's axes.
  static constexpr glm::vec3 kFollowOffset{0.0f, 0.0f, 1.0f};

  engine::ConstraintSource cs;
  engine::ConstraintSource cs2;
  engine::Ref<engine::Transform> player;
  glm::vec3 velocity{0.0f};
  float movementTime = 0;
  engine::Ref<MainPlatformManager> mainPlatformManager;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Joins `platform` to the chain right behind this object (ahead of it on the track).
  void ParentCons(engine::Ref<engine::GameObject> platform);
  // Throws this platform off the chain: it jumps ahead and is collectable again once it lands.
  void ThrowThis();
  // Throws this platform and every one ahead of it, and takes them off the chain.
  void ThrowPlatforms();
  // Destroys this platform and throws every one ahead of it.
  void ThrowPlatformsForMoneyDoor();
  // Takes this platform off the chain and destroys it; the one ahead keeps following nothing.
  void DeleteThis();
  // Takes this platform off the chain, lets the one ahead follow the one behind, and destroys it.
  void DeletePlatform();
  void DeactivateParentConstraint();

  void Dump(nlohmann::json& out) const override;

 private:
  // The scale pulse: from the chain's far end back to the player.
  engine::Routine AtmRushScale();
  int ChainIndex() const;
  void RefreshMovementTimes();
  engine::Transform& PlayerParent() const;
};
