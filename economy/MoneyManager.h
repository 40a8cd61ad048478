// MoneyManager: the player's wallet. Holds the amount, shows it on the overlay's money counter,
// saves it as "Money" on every change and makes the upgrade panel re-test affordability.
// Reached through Singleton<MoneyManager>::Instance(); needs a child "MoneyImage" with an Animator.
#pragma once

#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"
#include "platform/Text.h"
#include "shell/Singleton.h"

class UpgradeSystemManager;

class MoneyManager : public Singleton<MoneyManager> {
 public:
  // Amounts from here on show as thousands with one decimal and "k".
  static constexpr float kThousandsFrom = 1000.0f;
  // Gap between two money steps of one CreateMoney call.
  static constexpr float kStepGap = 0.5f;

  engine::Ref<engine::Text> moneyText;
  float money = 0;
  float moneyObjectValue = 5;
  // "F0" or "F1"; amounts below 1000 and the panel's prices are written in it.
  std::string moneyFormat = "F0";
  engine::Ref<UpgradeSystemManager> upgman;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Plays the counter's arrival animation and adds `count` steps of moneyObjectValue, 0.5 s apart.
  void CreateMoney(int count, bool saveMoneyImmediately);
  // The same steps without the animation; `position` is where the pickup was, for the caller's sake.
  void CreateMoney(int count, bool saveMoneyImmediately, glm::vec3 position);
  void IncreaseMoneyAndWrite(float addingMoney);
  // One money step: waits `time` (at least until the next frame), then adds moneyObjectValue.
  engine::Routine CreateMoneyInUI(float time, glm::vec3 position, bool saveMoney);
  void SaveMoney();

  // `value` written in moneyFormat; throws std::invalid_argument for a format other than F0/F1.
  std::string FormatMoney(float value) const;
  // The counter's text for an amount: "1.2k" from 1000 on, FormatMoney below.
  std::string MoneyLabel(float amount) const;

  void Dump(nlohmann::json& out) const override;

 private:
  void SetLabel();
};
