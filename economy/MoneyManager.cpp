// MoneyManager: the wallet's amount, label and saving. Every change goes through
// IncreaseMoneyAndWrite, so label, store and upgrade panel never disagree with `money`.
#include "economy/MoneyManager.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "economy/Key.h"
#include "economy/UpgradeSystemManager.h"
#include "platform/Animator.h"
#include "platform/Prefs.h"
#include "shell/NumberFormat.h"
#include "shell/SoundManager.h"
#include "shell/UIManager.h"

namespace {
// Income arrives through CreateMoney, which starts one CreateMoneyInUI routine per step; each
// waits its own delay and then passes its amount to IncreaseMoneyAndWrite. Saving also refreshes
// the upgrade panel through upgman, so Start must have found the panel before the first change or
// success event.
constexpr const char* kMoneyImage = "MoneyImage";
constexpr const char* kControl = "Control";
}  // namespace

void MoneyManager::Awake() {
  engine::Prefs& prefs = GetWorld().prefs();
  if (prefs.HasKey(Key::Money)) {
    money = prefs.GetFloat(Key::Money);
    SetLabel();
  } else {
    // A first run keeps the label the scene gave it.
    prefs.SetFloat(Key::Money, 0);
    money = 0;
  }
  UIManager::OnSuccess.Subscribe(*this, &MoneyManager::SaveMoney);
}

void MoneyManager::Start() { upgman = GetWorld().FindObjectOfType<UpgradeSystemManager>(); }

// Pairs with the subscription in Awake; without it the event would still refer to a destroyed
// wallet.
void MoneyManager::OnDestroy() { UIManager::OnSuccess.Withdraw(*this); }

void MoneyManager::CreateMoney(int count, bool saveMoneyImmediately) {
  // The first money step sets this back to 0 once its wait is over.
  GetGameObject().Child(kMoneyImage).GetComponentChecked<engine::Animator>().SetInteger(kControl, 1);
  CreateMoney(count, saveMoneyImmediately, GetTransform().GetPosition());
}

void MoneyManager::CreateMoney(int count, bool /*saveMoneyImmediately*/, glm::vec3 position) {
  // Every step saves at once, so the flag changes nothing.
  for (int i = 0; i < count; ++i) StartRoutine(CreateMoneyInUI(static_cast<float>(i) * kStepGap, position, false));
}

void MoneyManager::IncreaseMoneyAndWrite(float addingMoney) {
  // The field changes first because both the label and the store are written from it.
  money += addingMoney;
  SetLabel();
  SaveMoney();
}

engine::Routine MoneyManager::CreateMoneyInUI(float time, glm::vec3 /*position*/, bool /*saveMoney*/) {
  co_await engine::Wait(time);
  GetGameObject().Child(kMoneyImage).GetComponentChecked<engine::Animator>().SetInteger(kControl, 0);
  IncreaseMoneyAndWrite(moneyObjectValue);
  SoundManager::Play(SoundType::Coin);
}

void MoneyManager::SaveMoney() {
  GetWorld().prefs().SetFloat(Key::Money, money);
  upgman->SetUpgradeSystem();
}

std::string MoneyManager::FormatMoney(float value) const {
  if (moneyFormat == "F0") return NumberFormat::F0(value);
  if (moneyFormat == "F1") return NumberFormat::F1(value);
  throw std::invalid_argument("MoneyManager \"" + GetGameObject().name + "\": unknown moneyFormat \"" + moneyFormat +
                              "\"; use \"F0\" or \"F1\"");
}

std::string MoneyManager::MoneyLabel(float amount) const {
  // From 1000 on moneyFormat has no say: 2340 becomes 2.34 and shows as 2.3k even under F0. An
  // unknown format therefore throws here only for smaller amounts.
  if (amount >= kThousandsFrom) return NumberFormat::F1(amount / kThousandsFrom) + "k";
  return FormatMoney(amount);
}

void MoneyManager::SetLabel() { moneyText->text = MoneyLabel(money); }

void MoneyManager::Dump(nlohmann::json& out) const {
  out["money"] = money;
  out["moneyObjectValue"] = moneyObjectValue;
  if (moneyText.Valid()) out["label"] = moneyText->text;
}
