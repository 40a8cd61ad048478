// BuyNewArea: restoring a bought area, the purchase attempt, the fill animation and the
// not-enough sign.
#include "walker/BuyNewArea.h"

#include <nlohmann/json.hpp>

#include "economy/MoneyManager.h"
#include "platform/BoxCollider.h"
#include "platform/Image.h"
#include "platform/Prefs.h"
#include "platform/Text.h"
#include "shell/SoundManager.h"
#include "shell/Tags.h"
#include "shell/Vibrations.h"
#include "walker/IdleCharacter.h"
#include "walker/PriceLabel.h"
#include "walker/ZoneFill.h"

namespace {
// Sells an area once. The stored flag is read at start: a bought area is opened straight away,
// while an unbought one gets its bar and price label. An attempt either charges the wallet and
// runs the fill routine, which stores the flag and opens the area when the bar is full, or it
// shows the not-enough sign for a while. Both routines end by clearing isOpenProcess, which lets
// the next attempt in.
constexpr const char* kCanvas = "Canvas";
constexpr const char* kImage = "Canvas/Image";
constexpr const char* kPriceText = "Canvas/TextMP";
constexpr const char* kNotEnough = "Canvas/NotEnough";
}  // namespace

void BuyNewArea::Start() {
  idleMoneyManager = IdleCharacter::FindPlayer(GetWorld()).GetComponentChecked<IdleCharacter>();
  isBought = GetWorld().prefs().GetInt(Key(), 0);
  // Returning here leaves fillImage and textMP unset, which is why Dump tests both before reading
  // them.
  if (isBought == 1) {
    ShowBought();
    return;
  }
  fillImage = GetGameObject().Child(kImage).GetComponentChecked<engine::Image>();
  textMP = GetGameObject().Child(kPriceText).GetComponentChecked<engine::Text>();
  textMP->text = PriceLabel::Whole(needMoneyCount) + "$";
}

void BuyNewArea::UnlockNewArea() {
  if (isOpenProcess) return;
  isOpenProcess = true;
  MoneyManager& wallet = *MoneyManager::Instance();
  // The full price is compared, not the whole part on the label: at 150.75 the label reads 150$,
  // yet a wallet of 150.5 is still short. An exact match is enough.
  if (wallet.money >= needMoneyCount) {
    Vibrations::Succes();
    SoundManager::Play(SoundType::Purchase);
    wallet.IncreaseMoneyAndWrite(-needMoneyCount);
    idleMoneyManager->InstantiateMoney();
    StartRoutine(SetFill());
  } else {
    Vibrations::Failure();
    SoundManager::Play(SoundType::NotEnoughMoney);
    GetGameObject().Child(kNotEnough).SetActive(true);
    StartRoutine(SetFalse());
  }
}

engine::Routine BuyNewArea::SetFill() {
  float velocity = 0;
  while (fillImage->fillAmount < 1.0f) {
    // Yields before every step; without it the whole fill would run in one go instead of being
    // seen as an animation.
    co_await engine::Wait(0);
    fillImage->fillAmount = ZoneFill::Step(fillImage->fillAmount, velocity, GetWorld().time.deltaTime);
  }
  isBought = 1;
  GetWorld().prefs().SetInt(Key(), 1);
  ShowBought();
  isOpenProcess = false;
}

engine::Routine BuyNewArea::SetFalse() {
  co_await engine::Wait(ZoneFill::kNotEnoughSeconds);
  GetGameObject().Child(kNotEnough).SetActive(false);
  isOpenProcess = false;
}

void BuyNewArea::ShowBought() {
  // A bought area no longer reacts to the walker at all.
  GetGameObject().GetComponentChecked<engine::BoxCollider>().SetEnabled(false);
  GetGameObject().Child(kCanvas).SetActive(false);
  GetGameObject().Child(Tags::NewArea).SetActive(true);
}

void BuyNewArea::Dump(nlohmann::json& out) const {
  out["needMoneyCount"] = needMoneyCount;
  out["isBought"] = isBought;
  out["isOpenProcess"] = isOpenProcess;
  if (const engine::Image* bar = fillImage.Get()) out["fill"] = bar->fillAmount;
  if (const engine::Text* label = textMP.Get()) out["label"] = label->text;
}
