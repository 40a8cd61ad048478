// UpgradeArea: restoring level and price, the purchase attempt, the level-up after the fill, and
// the walker's speed on speed zones.
#include "walker/UpgradeArea.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "economy/MoneyManager.h"
#include "platform/Image.h"
#include "platform/Prefs.h"
#include "platform/Text.h"
#include "shell/HapticManager.h"
#include "shell/SoundManager.h"
#include "shell/Tags.h"
#include "walker/IdleCharacter.h"
#include "walker/JoystickControl.h"
#include "walker/PriceLabel.h"
#include "walker/ZoneFill.h"

namespace {
// Sells the same upgrade repeatedly, raising its price as it goes. Start restores price and level
// and, on a speed zone, gives the walker the speed already bought. An attempt then either charges
// the wallet and runs the fill, at whose end the new price and level are set and stored, or shows
// the not-enough sign. isOpenProcess is held from the attempt until its routine ends, so attempts
// do not overlap.
constexpr const char* kImage = "Canvas/Image";
constexpr const char* kPriceText = "Canvas/TextMP";
constexpr const char* kNotEnough = "Canvas/NotEnough";
// Each level costs half as much again as the one before, in whole units.
constexpr float kPriceRise = 0.5f;
}  // namespace

void UpgradeArea::Start() {
  engine::World& world = GetWorld();
  engine::GameObject& player = IdleCharacter::FindPlayer(world);
  idleMoneyManager = player.GetComponentChecked<IdleCharacter>();
  jControl = player.GetComponentChecked<JoystickControl>();
  engine::Prefs& prefs = world.prefs();
  // A stored price of 0 (or none) means the zone's own price from the scene.
  if (const float stored = prefs.GetFloat(PriceKey(), 0.0f); stored > 0.0f) needMoneyCount = stored;
  level = prefs.GetInt(LevelKey(), 1);
  // The speed is not stored here but rebuilt from the level: level 1 adds nothing, level 3 adds
  // kSpeedPerLevel twice. It is added to movSpeed, so several speed zones stack.
  if (IsSpeedZone())
    for (int l = 1; l < level; ++l) jControl->movSpeed += kSpeedPerLevel;
  fillImage = GetGameObject().Child(kImage).GetComponentChecked<engine::Image>();
  textMP = GetGameObject().Child(kPriceText).GetComponentChecked<engine::Text>();
  textMP->text = PriceLabel::Whole(needMoneyCount) + "$";
}

void UpgradeArea::SetMoneyToUpgradeArea() {
  if (isOpenProcess) return;
  isOpenProcess = true;
  MoneyManager& wallet = *MoneyManager::Instance();
  if (wallet.money >= needMoneyCount) {
    HapticManager::Haptic(HapticType::Success);
    SoundManager::Play(SoundType::Purchase);
    wallet.IncreaseMoneyAndWrite(-needMoneyCount);
    idleMoneyManager->InstantiateMoney();
    StartRoutine(SetFill());
  } else {
    HapticManager::Haptic(HapticType::Failure);
    SoundManager::Play(SoundType::NotEnoughMoney);
    GetGameObject().Child(kNotEnough).SetActive(true);
    StartRoutine(SetFalse());
  }
}

engine::Routine UpgradeArea::SetFill() {
  float velocity = 0;
  while (fillImage->fillAmount < 1.0f) {
    co_await engine::Wait(0);
    fillImage->fillAmount = ZoneFill::Step(fillImage->fillAmount, velocity, GetWorld().time.deltaTime);
  }
  // Empties the bar for the next purchase; left at 1, it would make the loop above end at once
  // next time.
  fillImage->fillAmount = 0;
  engine::Prefs& prefs = GetWorld().prefs();
  // The rise is cut to whole units, so a price of 1 never grows.
  needMoneyCount += std::trunc(needMoneyCount * kPriceRise);
  // From a price of 25 the rise is 12.5 cut to 12, so 37 is stored; the next rise is 18, which
  // gives 55.
  prefs.SetFloat(PriceKey(), needMoneyCount);
  ++level;
  prefs.SetInt(LevelKey(), level);
  textMP->text = PriceLabel::Whole(needMoneyCount) + "$";
  if (IsSpeedZone()) jControl->movSpeed += kSpeedPerLevel;
  // Cleared last, so the next attempt is checked against the new price.
  isOpenProcess = false;
}

engine::Routine UpgradeArea::SetFalse() {
  co_await engine::Wait(ZoneFill::kNotEnoughSeconds);
  GetGameObject().Child(kNotEnough).SetActive(false);
  isOpenProcess = false;
}

bool UpgradeArea::IsSpeedZone() const { return GetGameObject().CompareTag(Tags::UpgradeSpeed); }

void UpgradeArea::Dump(nlohmann::json& out) const {
  out["needMoneyCount"] = needMoneyCount;
  out["level"] = level;
  out["isOpenProcess"] = isOpenProcess;
  if (const engine::Image* bar = fillImage.Get()) out["fill"] = bar->fillAmount;
  if (const engine::Text* label = textMP.Get()) out["label"] = label->text;
}
