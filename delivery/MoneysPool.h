// MoneysPool: the pools of money stacks (which replace delivered boxes on motors) and floating
// plus labels (shown at the depot cash-in). Cloned once on creation; users append objects back.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class MoneysPool : public engine::Component {
 public:
  engine::List<engine::Ref<engine::GameObject>> _stackMoney;
  engine::List<engine::Ref<engine::GameObject>> _plusMoney;
  engine::Ref<engine::GameObject> stackMoney;
  engine::Ref<engine::GameObject> plusMoney;
  int objectsCount = 125;

  void Awake() override;
  void InstantiatePools();
  // Take the first idle object (still inactive); an empty pool throws std::out_of_range.
  engine::Ref<engine::GameObject> GetStackMoney();
  engine::Ref<engine::GameObject> GetPlusMoney();

  void Dump(nlohmann::json& out) const override;
};
