// MotorControl: the cargo of one motor level model: cash-in and box request at the depot,
// unloading to a delivery point's ground stack and the money-stack reveal. Depends on BoxPool,
// MoneysPool, SiraControl, BallMovement and the wallet; the motor root itself is fleet/MotorParent.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"
#include "platform/Material.h"

class BoxPool;
class SpeedUp;
class MoneyManager;
class GManager;
class MoneysPool;
class SiraControl;

class MotorControl final : public engine::Component {
 public:
  // Boxes and money stacks (tagged "Money") in the order they joined.
  engine::List<engine::Ref<engine::GameObject>> stackingBallList;
  int maxBallCount = 2;
  engine::Ref<engine::GameObject> boxStackPoint;
  int motorLevel = 0;
  engine::Ref<BoxPool> boxPool;
  engine::Ref<SpeedUp> speedUp;
  engine::Ref<MoneyManager> moneyManager;
  engine::Ref<GManager> gman;
  engine::Ref<MoneysPool> mnysPool;

  // The running reveal, kept so a merge can stop it.
  engine::RoutineHandle boxToMoneyRoutine;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

  void MoneyToUI(engine::Ref<engine::GameObject> other);
  engine::Routine ReleaseHelper(engine::Ref<engine::GameObject> other);
  engine::Routine BoxToGroundDelay(engine::Material boxcol, engine::Ref<engine::GameObject> pck);
  engine::Routine ParentNull(engine::Ref<engine::GameObject> money);
  engine::Routine BoxToMoney();
  // Starts BoxToMoney on this component and remembers its handle in boxToMoneyRoutine.
  void StartBoxToMoney();
  void StackOrderControl();
  void IndexFixer();

  void Dump(nlohmann::json& out) const override;

 private:
  // One hand-over step of the unloading for list position i; returns quietly when it is skipped.
  void HandOver(int i, engine::Ref<engine::GameObject> other, engine::Ref<SiraControl> sira);
};
