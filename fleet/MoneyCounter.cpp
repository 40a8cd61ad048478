// MoneyCounter: keeps the money-per-second estimate in "MPS" and shows it, doubled during a boost.
// Scales by the income level "Button3_Level" that the upgrade panel owns.
#include "fleet/MoneyCounter.h"

#include <nlohmann/json.hpp>

#include "economy/Key.h"
#include "platform/Prefs.h"
#include "platform/Text.h"
#include "shell/NumberFormat.h"

namespace {
constexpr const char* kMps = "MPS";
constexpr float kPerMotor = 1.4f;
}  // namespace

void MoneyCounter::Start() {
  if (!GetWorld().prefs().HasKey(kMps)) GetWorld().prefs().SetFloat(kMps, 0.0f);
}

void MoneyCounter::InitCounter(float multiplier) {
  engine::Prefs& prefs = GetWorld().prefs();
  // Kept in single precision and in this order, so the stored figure is the same everywhere.
  const float step = multiplier * kPerMotor;
  const float gain = step * static_cast<float>(prefs.GetInt(Key::Button3_Level));
  moneyPS = prefs.GetFloat(kMps) + gain;
  SetLabel(moneyPS);
  prefs.SetFloat(kMps, moneyPS);
}

void MoneyCounter::AppOpen() {
  moneyPS = GetWorld().prefs().GetFloat(kMps);
  SetLabel(moneyPS);
}

void MoneyCounter::Speeding() { SetLabel(moneyPS * 2.0f); }

void MoneyCounter::Slowing() { SetLabel(moneyPS); }

std::string MoneyCounter::Format(float value) { return "$" + NumberFormat::F0(value) + "/s"; }

void MoneyCounter::SetLabel(float value) {
  GetGameObject().Child(0).GetComponentChecked<engine::Text>().text = Format(value);
}

void MoneyCounter::Dump(nlohmann::json& out) const {
  out["moneyPS"] = moneyPS;
  if (GetTransform().ChildCount() > 0)
    if (const engine::Text* label = GetGameObject().Child(0).GetComponent<engine::Text>()) out["label"] = label->text;
}
