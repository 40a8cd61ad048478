// LambScale: pops a lamp in when it is first activated: scale to 1.14 over 0.5 s.
#pragma once

#include "platform/Engine.h"

class LambScale : public engine::Component {
 public:
  static constexpr float kPopScale = 1.14f;
  static constexpr float kPopTime = 0.5f;

  void Start() override;
};
