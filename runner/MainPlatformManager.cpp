// MainPlatformManager: holds the chain; a dump lists each element with its follow lag.
#include "runner/MainPlatformManager.h"

#include <nlohmann/json.hpp>

#include "runner/PlatformManager.h"

void MainPlatformManager::Awake() { platformList.push_back(GetTransform()); }

void MainPlatformManager::Dump(nlohmann::json& out) const {
  nlohmann::json chain = nlohmann::json::array();
  for (const engine::Ref<engine::Transform>& element : platformList) {
    nlohmann::json e;
    if (const engine::Transform* t = element.Get()) {
      e["name"] = t->GetGameObject().name;
      if (const PlatformManager* manager = t->GetGameObject().GetComponent<PlatformManager>())
        e["movementTime"] = manager->movementTime;
      else
        e["movementTime"] = nullptr;
    } else {
      // A platform destroyed behind the chain's back still holds its place.
      e["name"] = nullptr;
      e["movementTime"] = nullptr;
    }
    chain.push_back(std::move(e));
  }
  out["count"] = platformList.Count();
  out["platformList"] = std::move(chain);
}
