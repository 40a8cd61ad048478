// MotorParent: the record on a motor's root: the level of the model it shows and that model.
// Written by the level model's MotorControl when it starts; no behaviour of its own.
#pragma once

#include "platform/Engine.h"

class MotorParent final : public engine::Component {
 public:
  // 0 until the shown level model has started.
  int motorLevel = 0;
  engine::Ref<engine::GameObject> currentMotor;
  engine::List<engine::Ref<engine::GameObject>> refPoints;
};
