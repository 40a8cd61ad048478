// MoneyInstantiateSystem: the burst routine.
#include "walker/MoneyInstantiateSystem.h"

#include <nlohmann/json.hpp>

// Spawns a fixed number of timed copies of one child at the place of another, spaced out by a
// routine that starts once both children are found.
void MoneyInstantiateSystem::Start() {
  pathMoney = GetGameObject().Child("PathMoney");
  moneySpawnPoint = GetGameObject().Child("PathInstantiatePoint");
  StartRoutine(SpawnMoney());
}

engine::Routine MoneyInstantiateSystem::SpawnMoney() {
  engine::World& world = GetWorld();
  for (int i = 0; i < kCopies; ++i) {
    glm::vec3 position;
    glm::quat rotation;
    moneySpawnPoint->GetTransform().GetPositionAndRotation(position, rotation);
    engine::GameObject& copy = world.Instantiate(*pathMoney, position, rotation, &GetTransform());
    copy.SetActive(true);
    // Copies appear at about 0, 0.05 and so on up to 0.35 s and live 0.65 s, so the last is gone
    // about 1 s after the first appeared.
    world.Destroy(copy, kCopyLifetime);
    ++spawnedCount;
    co_await engine::Wait(kCopyGap);
  }
}

void MoneyInstantiateSystem::Dump(nlohmann::json& out) const {
  int live = 0;
  for (const engine::Transform* child : GetTransform().Children()) {
    const engine::GameObject& g = child->GetGameObject();
    // The template and the spawn point are children too, so they are left out of the count, as are
    // copies already being destroyed.
    if (g.Id() != pathMoney.Id() && g.Id() != moneySpawnPoint.Id() && !g.IsBeingDestroyed()) ++live;
  }
  out["spawnedCount"] = spawnedCount;
  out["liveCopies"] = live;
}
