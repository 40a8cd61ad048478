// MoneyThrower: the timed throw of ten pickups, each with a random quarter turn and landing spot.
#include "walker/MoneyThrower.h"

#include <nlohmann/json.hpp>

#include "platform/Random.h"
#include "platform/Tweens.h"

void MoneyThrower::Update() {
  engine::World& world = GetWorld();
  // However long the gap, one throw catches up: the time of this one is what counts next.
  if (!(world.time.time - static_cast<double>(lastThrowTime) > kThrowGap)) return;
  const glm::vec3 from = GetTransform().GetPosition();
  for (int i = 0; i < kPickupsPerThrow; ++i) ThrowOne(from);
  lastThrowTime = static_cast<float>(world.time.time);
  ++throwCount;
}

void MoneyThrower::ThrowOne(glm::vec3 from) {
  engine::World& world = GetWorld();
  engine::Random& random = world.random();
  const float yaw = random.Range(0, 2) == 1 ? 90.0f : 0.0f;
  engine::GameObject& pickup =
      world.Instantiate(*money, from, engine::math::Euler(glm::vec3(0.0f, yaw, 0.0f)), nullptr);
  const float across = random.Range(-kSpreadX, kSpreadX);
  const float ahead = random.Range(kNearZ, kFarZ);
  engine::Tweens::Jump(pickup.GetTransform(), glm::vec3(from.x + across, kLandingHeight, from.z - ahead), kJumpPower, 1,
                       kFlightSeconds);
}

void MoneyThrower::Dump(nlohmann::json& out) const {
  out["lastThrowTime"] = lastThrowTime;
  out["throwCount"] = throwCount;
}
