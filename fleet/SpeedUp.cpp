// SpeedUp: the tap boost and its 50-step slow-down. Depends on MoneyCounter (doubled label),
// TutorialControl (the tap hint) and HapticManager.
#include "fleet/SpeedUp.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "fleet/MoneyCounter.h"
#include "platform/PathFollower.h"
#include "platform/Random.h"
#include "shell/HapticManager.h"
#include "shell/SoundManager.h"
#include "tutorial/TutorialControl.h"

namespace {
constexpr const char* kSpeedVfx = "speedVFX";
}

void SpeedUp::Start() {
  baseSpeed = 12;
  tutCont = GetWorld().FindObjectOfType<TutorialControl>();
  moneyCounter = GetWorld().FindObjectOfType<MoneyCounter>();
}

void SpeedUp::Speeding() {
  engine::GameObject& hint = tutCont->GetGameObject().Child("TapTapSpeed");
  if (hint.IsActiveInHierarchy()) hint.SetActive(false);
  if (!cnt) {
    cnt = true;
    moneyCounter->Speeding();
  }
  // Four taps in five vibrate: a buzz on every tap of a rapid drumming gets tiring.
  if (GetWorld().random().Range(0, 5) != 4) HapticManager::Haptic(HapticType::Selection);
  SoundManager::Play(SoundType::Boost);
  // A new tap restarts the slow-down from full speed.
  StopAllRoutines();
  for (auto& motor : _Motors) {
    motor->GetComponentChecked<engine::PathFollower>().speed = baseSpeed + kBoost;
    motor->Child(kSpeedVfx).SetActive(true);
  }
  StartRoutine(SlowDown());
}

engine::Routine SpeedUp::SlowDown() {
  for (int i = 0; i < kSlowSteps; ++i) {
    for (auto& motor : _Motors) {
      // Never below the base speed: a motor that joined mid-boost at a lower speed (a merge on an
      // empty fleet, or one from the template) would otherwise be braked past zero into reverse.
      float& speed = motor->GetComponentChecked<engine::PathFollower>().speed;
      if (speed > baseSpeed) speed = std::max(speed - kSlowStep, baseSpeed);
      if (i == kLabelStep) {
        moneyCounter->Slowing();
        cnt = false;
      }
      if (i >= kVfxOffStep) motor->Child(kSpeedVfx).SetActive(false);
    }
    co_await engine::Wait(kStepWait);
  }
}

void SpeedUp::Dump(nlohmann::json& out) const {
  out["baseSpeed"] = baseSpeed;
  out["cnt"] = cnt;
  out["motorCount"] = _Motors.Count();
}
