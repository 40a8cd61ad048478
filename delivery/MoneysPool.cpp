// MoneysPool: clones the money-stack and plus-label templates once and lends them out front first.
#include "delivery/MoneysPool.h"

#include <nlohmann/json.hpp>

// Fills two idle lists with inactive clones and afterwards only hands them out. Taking an object
// removes it from its list, so the borrower alone decides when it becomes available again by
// pushing it back.
void MoneysPool::Awake() { InstantiatePools(); }

void MoneysPool::InstantiatePools() {
  engine::World& world = GetWorld();
  // Each pass adds one object to both lists, so an objectsCount of 125 makes 250 clones.
  for (int k = 0; k < objectsCount; ++k) {
    engine::GameObject& money = world.Instantiate(*stackMoney, nullptr);
    money.SetActive(false);
    _stackMoney.push_back(engine::Ref<engine::GameObject>(money));
    engine::GameObject& plus = world.Instantiate(*plusMoney, nullptr);
    plus.SetActive(false);
    _plusMoney.push_back(engine::Ref<engine::GameObject>(plus));
  }
}

engine::Ref<engine::GameObject> MoneysPool::GetStackMoney() {
  // MotorControl's unloading catches this for each box, leaves that box on the motor and tries the
  // next index.
  if (_stackMoney.empty())
    throw std::out_of_range("MoneysPool \"" + GetGameObject().name +
                            "\": no idle money stack left; raise objectsCount or give stacks back sooner");
  return _stackMoney.TakeFirst();
}

engine::Ref<engine::GameObject> MoneysPool::GetPlusMoney() {
  if (_plusMoney.empty())
    throw std::out_of_range("MoneysPool \"" + GetGameObject().name +
                            "\": no idle plus label left; raise objectsCount or give labels back sooner");
  return _plusMoney.TakeFirst();
}

void MoneysPool::Dump(nlohmann::json& out) const {
  out["stackMoneyCount"] = _stackMoney.Count();
  out["plusMoneyCount"] = _plusMoney.Count();
  out["objectsCount"] = objectsCount;
}
