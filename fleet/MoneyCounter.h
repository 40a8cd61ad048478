// MoneyCounter: the money-per-second label ("$4/s") on child 0 of its object. The figure is the
// stored "MPS", raised by each purchase; it is an estimate, never recomputed from the fleet.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class MoneyCounter : public engine::Component {
 public:
  float moneyPS = 0;

  void Start() override;
  void InitCounter(float multiplier);
  void AppOpen();
  void Speeding();
  void Slowing();

  // "$" + value without decimals + "/s".
  static std::string Format(float value);

  void Dump(nlohmann::json& out) const override;

 private:
  void SetLabel(float value);
};
