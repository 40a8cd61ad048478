// LambControl: lamps are switched on as paths are reached and never off; night and day lighting
// only change intensities, colours, the sky and which background shows.
#include "daynight/LambControl.h"

#include <nlohmann/json.hpp>

#include "fleet/GManager.h"
#include "platform/Light.h"
#include "platform/Prefs.h"
#include "platform/SpriteRenderer.h"

namespace {
constexpr const char* kPointLight = "Point Light";
}  // namespace

void LambControl::Start() {
  gman = GetWorld().FindObjectOfType<GManager>();
  Lambs();
}

void LambControl::Lambs() {
  const engine::Prefs& prefs = GetWorld().prefs();
  if (prefs.GetInt("firstLamb") == 1) GetGameObject().Child(0).SetActive(true);
  // Path w lights lamps 0 to w; path 0 waits for the first dusk.
  const int whichPath = prefs.GetInt("whichPath");
  if (whichPath >= 1 && whichPath <= 3)
    for (int lamp = 0; lamp <= whichPath; ++lamp) GetGameObject().Child(lamp).SetActive(true);
}

void LambControl::LightControl(bool isOpen) {
  for (engine::Transform* lamp : GetTransform().Children())
    if (lamp->GetGameObject().IsActiveInHierarchy())
      lamp->FindChecked(kPointLight).GetGameObject().GetComponentChecked<engine::Light>().intensity =
          isOpen ? kNightLampIntensity : kDayLampIntensity;
  engine::RenderSettings& render = GetWorld().renderSettings;
  render.fogColor = isOpen ? kNightFog : engine::colors::White;
  render.skybox = isOpen ? _Night : _Day;
  shadowUI->SetActive(!isOpen);
  fogGround->GetComponentChecked<engine::SpriteRenderer>().color = isOpen ? kNightGroundFog : engine::colors::White;
  _Backgrounds[isOpen ? 1 : 0]->SetActive(true);
  _Backgrounds[isOpen ? 0 : 1]->SetActive(false);
}

void LambControl::Dump(nlohmann::json& out) const {
  nlohmann::json lamps = nlohmann::json::array();
  for (const engine::Transform* lamp : GetTransform().Children()) {
    nlohmann::json l;
    l["active"] = lamp->GetGameObject().IsActiveSelf();
    if (const engine::Transform* point = lamp->Find(kPointLight))
      if (const auto* light = point->GetGameObject().GetComponent<engine::Light>()) l["intensity"] = light->intensity;
    lamps.push_back(std::move(l));
  }
  out["lamps"] = std::move(lamps);
}
