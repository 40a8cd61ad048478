// DeliveryCount: the all-time delivered-box counter, kept under "deliveredBoxes" in the
// preferences store and shown on the UI text label of its child 0 (999, then 1.0k from 1000).
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class DeliveryCount : public engine::Component {
 public:
  float boxCount = 0;

  void Start() override;
  void IncreaseDeliveredBoxesCount();
  // The counter's text for a count: a whole number below 1000, thousands with one decimal and "k".
  static std::string CountText(float count);

  void Dump(nlohmann::json& out) const override;

 private:
  void ShowCount();
};
