// LookAt: keeps its object turned exactly like the main camera, so world-space labels and signs
// always face the player. Needs a main camera (Camera::Main).
#pragma once

#include "platform/Engine.h"

class LookAt : public engine::Component {
 public:
  void Update() override;
};
