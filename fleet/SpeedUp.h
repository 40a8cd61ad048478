// SpeedUp: holds the fleet list and runs the tap boost: every motor jumps to baseSpeed + 40 and
// slows back down over 50 steps, never below baseSpeed; the money-per-second label shows double
// meanwhile.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class TutorialControl;
class MoneyCounter;

class SpeedUp : public engine::Component {
 public:
  static constexpr float kBoost = 40.0f;
  static constexpr float kSlowStep = 0.8f;
  static constexpr int kSlowSteps = 50;
  static constexpr float kStepWait = 0.01f;
  // Step at which the label stops showing double.
  static constexpr int kLabelStep = 10;
  // From this step on the speed effect is off.
  static constexpr int kVfxOffStep = 48;

  float baseSpeed = 0;
  // The fleet list, in creation order.
  engine::List<engine::Ref<engine::GameObject>> _Motors;
  bool isTutorialCompleted = false;
  engine::Ref<TutorialControl> tutCont;
  engine::Ref<MoneyCounter> moneyCounter;
  // True while the label shows the doubled figure.
  bool cnt = false;

  void Start() override;
  // Bound in the scene to a tap on the play area.
  void Speeding();
  engine::Routine SlowDown();

  void Dump(nlohmann::json& out) const override;
};
