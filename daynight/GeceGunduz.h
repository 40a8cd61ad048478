// GeceGunduz: the night and day cycle once play has started: 20 s of day, a 100-step dusk, night
// lighting and a headlight on the leading motor, 20 s of night, a 100-step dawn, day lighting.
// Its object carries the main light (engine::Light); lamps, fog and sky are LambControl's.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class LambControl;
class SpeedUp;
class GManager;

class GeceGunduz : public engine::Component {
 public:
  static constexpr float kHoldTime = 20.0f;
  static constexpr int kFadeSteps = 100;
  static constexpr float kFadeStep = 0.01f;
  static constexpr float kFadeStepWait = 0.01f;
  static constexpr float kDuskPause = 0.5f;
  static constexpr float kHeadlightIntensity = 8.0f;

  engine::Ref<LambControl> lambControl;
  engine::Ref<SpeedUp> speedUp;
  engine::Ref<GManager> gman;
  bool isNight = false;
  // The motor that carries the headlight, or empty.
  engine::Ref<engine::GameObject> temp;

  void Start() override;

  // Day hold, dusk, pause, night lighting; then starts GunduzControl.
  engine::Routine GeceControl();
  // Night hold, dawn, day lighting; then starts GeceControl.
  engine::Routine GunduzControl();
  // isNight true: puts a headlight of `intensity` on the leading motor; false: removes it.
  void MotorLight(float intensity, bool isNight);
  // Moves the headlight to the current leading motor (after a merge at night).
  void MergedInNight();

  void Dump(nlohmann::json& out) const override;

 private:
  void RemoveHeadlight();
};
