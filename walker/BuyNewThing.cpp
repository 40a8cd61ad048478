// BuyNewThing: restoring the paid amount, the payment steps while the walker stands still, the
// not-enough sign and the reveal.
#include "walker/BuyNewThing.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "economy/MoneyManager.h"
#include "platform/Collider.h"
#include "platform/Image.h"
#include "platform/Prefs.h"
#include "platform/Text.h"
#include "platform/Tweens.h"
#include "shell/SoundManager.h"
#include "shell/Tags.h"
#include "walker/JoystickControl.h"
#include "walker/PriceLabel.h"

namespace {
constexpr const char* kCanvas = "Canvas";
constexpr const char* kImage = "Canvas/Image";
constexpr const char* kPriceText = "Canvas/TextMP";
constexpr const char* kNotEnough = "Canvas/NotEnough";
constexpr float kNudgeSeconds = 0.25f;
}  // namespace

void BuyNewThing::Awake() {
  openPart = GetWorld().prefs().GetFloat(Key(), 0.0f);
  if (openPart >= cost) {
    GetGameObject().Child(kCanvas).SetActive(false);
    GetGameObject().Child(Tags::NewArea).SetActive(true);
    SoundManager::Play(SoundType::Purchase);
  }
}

void BuyNewThing::Start() {
  image = GetGameObject().Child(kImage).GetComponentChecked<engine::Image>();
  text = GetGameObject().Child(kPriceText).GetComponentChecked<engine::Text>();
  ShowProgress();
}

void BuyNewThing::OnTriggerEnter(engine::Collider& other) { PayStep(other); }

void BuyNewThing::OnTriggerStay(engine::Collider& other) { PayStep(other); }

void BuyNewThing::OnTriggerExit(engine::Collider& other) {
  if (other.GetGameObject().CompareTag(Tags::Player)) GetGameObject().Child(kNotEnough).SetActive(false);
}

float BuyNewThing::PaymentStep() const {
  // Whole units of the price, then whole twentieths of those; doubles keep every float price exact.
  const double twentieths = std::trunc(std::trunc(static_cast<double>(cost)) / kStepsPerPrice);
  return static_cast<float>(std::max(1.0, twentieths));
}

void BuyNewThing::PayStep(engine::Collider& other) {
  if (!other.GetGameObject().CompareTag(Tags::Player)) return;
  engine::World& world = GetWorld();
  // The walker is disabled until play starts, so look among the disabled ones too.
  const engine::Ref<JoystickControl> walker(world.FindObjectOfType<JoystickControl>(true));
  if (!walker->isRelase) return;
  if (!(world.time.time - static_cast<double>(time) > kStepGap)) return;

  MoneyManager& wallet = *MoneyManager::Instance();
  if (wallet.money <= 0) {
    // Not remembered as a step, so the sign keeps nudging for as long as the wallet is empty.
    GetGameObject().Child(kNotEnough).SetActive(true);
    engine::Tweens::Scale(GetGameObject().Child(kPriceText).GetTransform(), glm::vec3(1.0f), kNudgeSeconds);
    return;
  }

  const float step = PaymentStep();
  const float remaining = cost - openPart;
  const float money = wallet.money;
  float payment;
  if (money > step && remaining >= step)
    payment = step;
  else if (remaining > money)
    payment = money;  // all there is
  else
    payment = remaining;  // the last, short step
  wallet.IncreaseMoneyAndWrite(-payment);
  openPart += payment;
  SoundManager::Play(SoundType::Coin);

  ShowProgress();
  time = static_cast<float>(world.time.time);
  if (openPart >= cost) {
    GetGameObject().Child(kCanvas).SetActive(false);
    GetGameObject().Child(Tags::NewArea).SetActive(true);
    openPart = cost;
  }
  world.prefs().SetFloat(Key(), openPart);
}

void BuyNewThing::ShowProgress() {
  image->fillAmount = openPart * (1.0f / cost);
  text->text = PriceLabel::General(cost - openPart) + "$";
}

void BuyNewThing::Dump(nlohmann::json& out) const {
  out["cost"] = cost;
  out["openPart"] = openPart;
  out["step"] = PaymentStep();
  out["isBought"] = openPart >= cost;
  if (const engine::Text* label = text.Get()) out["label"] = label->text;
  if (const engine::Image* bar = image.Get()) out["fill"] = bar->fillAmount;
}
