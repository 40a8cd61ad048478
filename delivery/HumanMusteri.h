// HumanMusteri: a marker component on customers; it has no fields and does nothing.
#pragma once

#include "platform/Engine.h"

class HumanMusteri : public engine::Component {
 public:
  void Start() override;
  void Update() override;
};
