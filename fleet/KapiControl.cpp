// KapiControl: opens the depot door for the convoy's leader and closes it behind the last motor,
// both by GManager's level order. Motors in between leave the door alone.
#include "fleet/KapiControl.h"

#include <nlohmann/json.hpp>

#include "fleet/GManager.h"
#include "fleet/SpeedUp.h"
#include "platform/Collider.h"
#include "platform/Tweens.h"
#include "shell/SoundManager.h"
#include "shell/Tags.h"

namespace {

// Runs the level order, asks `pick` whether the motor is the one that moves the door, and empties
// the scratch list whatever happens.
template <class Pick>
bool IsOrderEnd(GManager& gman, engine::GameObject& motor, Pick pick) {
  struct Clear {
    engine::List<engine::Ref<engine::GameObject>>& list;
    ~Clear() { list.clear(); }
  } clear{gman.motorOrder};
  gman.MotorLevelControl();
  return pick(gman.motorOrder) == engine::Ref<engine::GameObject>(motor);
}

}  // namespace

void KapiControl::Start() {
  speedUp = GetWorld().FindObjectOfType<SpeedUp>();
  gman = GetWorld().FindObjectOfType<GManager>();
}

void KapiControl::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& motor = other.GetGameObject();
  if (!motor.CompareTag(Tags::Motor)) return;
  if (IsOrderEnd(*gman, motor, [](auto& order) { return order.front(); })) {
    engine::Tweens::ScaleZ(GetGameObject().Child("DepoKapi").GetTransform(), kOpenZ, kDoorTime);
    SoundManager::Play(SoundType::Door);
  }
}

void KapiControl::OnTriggerExit(engine::Collider& other) {
  engine::GameObject& motor = other.GetGameObject();
  if (!motor.CompareTag(Tags::Motor)) return;
  if (IsOrderEnd(*gman, motor, [](auto& order) { return order.back(); })) {
    engine::Tweens::ScaleZ(GetGameObject().Child("DepoKapi").GetTransform(), kClosedZ, kDoorTime);
    SoundManager::Play(SoundType::Door);
  }
}

void KapiControl::Dump(nlohmann::json& out) const {
  if (engine::GameObject* door = GetGameObject().FindChild("DepoKapi"))
    out["doorZ"] = door->GetTransform().GetLocalScale().z;
}
