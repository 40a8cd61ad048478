// PlayerPulseRoot: re-centres the parent on the player without moving the player in the world.
#include "runner/PlayerPulseRoot.h"

#include <nlohmann/json.hpp>

void PlayerPulseRoot::Update() {
  engine::Transform& child = *player;
  if (child.GetParent() != &GetTransform())
    throw engine::SceneContentError("PlayerPulseRoot on \"" + GetGameObject().name + "\": \"" +
                                    child.GetGameObject().name + "\" is not its child; parent the player to it");
  const glm::vec3 at = child.GetPosition();
  GetTransform().SetPosition(at);
  child.SetLocalPosition(glm::vec3(0.0f));
}

void PlayerPulseRoot::Dump(nlohmann::json& out) const {
  const glm::vec3 s = GetTransform().GetLocalScale();
  out["scale"] = nlohmann::json::array({s.x, s.y, s.z});
}
