// MoneyFlight: one bill's arc from a paid zone to the wallet.
#include "walker/MoneyFlight.h"

#include <nlohmann/json.hpp>

#include "economy/MoneyManager.h"
#include "platform/Camera.h"
#include "platform/RectTransform.h"
#include "platform/Tweens.h"

// Sends the object on a single jump to a world point that lines up with the wallet's coin on
// screen. The target is worked out once, so a camera that moves later is not followed.
void MoneyFlight::Start() {
  destination = Destination();
  engine::Tweens::Jump(GetTransform(), destination, arcHeight, 1, duration);
}

glm::vec3 MoneyFlight::Destination() const {
  const engine::GameObject& coin = MoneyManager::Instance()->GetGameObject().Child("MoneyImage");
  // The coin is located as a pixel on the screen; the camera ray then turns that pixel into a
  // world point.
  const glm::vec2 pixel = coin.GetComponentChecked<engine::RectTransform>().GetScreenRect().Center();
  return engine::Camera::MainChecked().ScreenPointToRay(pixel).GetPoint(depth);
}

void MoneyFlight::Dump(nlohmann::json& out) const {
  out["destination"] = nlohmann::json::array({destination.x, destination.y, destination.z});
}
