// ScaleArea: a purchase zone's ground marker grows a little when it appears (once, over 0.2 s).
#pragma once

#include "platform/Engine.h"

class ScaleArea : public engine::Component {
 public:
  static constexpr float kGrownScale = 1.13f;
  static constexpr float kGrowSeconds = 0.2f;

  void Start() override;
};
