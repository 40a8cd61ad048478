// GManager: the fleet manager. Owns the motor template, the four paths with their motor limits,
// the depot and delivery points of the progression and every fleet operation (add path, add and
// merge motors, income, save and restore). The fleet list itself is SpeedUp::_Motors.
#pragma once

#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"
#include "platform/PathCreator.h"

class SpeedUp;
class UpgradeSystemBaseManager;
class BoxPool;
class DepoManager;
class TutorialControl;
class LambControl;
class MoneyCounter;
class GeceGunduz;
class MoneysPool;

class GManager : public engine::Component {
 public:
  // Units between two motors of a convoy, front to back.
  static constexpr float kMotorSpacing = 15.0f;

  engine::Ref<engine::GameObject> _MotorsPre;
  engine::Ref<SpeedUp> speedUp;
  int maxMotor = 7;
  engine::List<int> MotorLimits;
  engine::List<engine::Ref<engine::GameObject>> _Paths;
  engine::Ref<engine::GameObject> activePath;
  engine::Ref<engine::GameObject> pathCams;
  engine::Ref<engine::GameObject> _Depos;
  engine::Ref<engine::GameObject> _Humans;
  engine::Ref<engine::GameObject> _Money;
  engine::Ref<engine::GameObject> motorLight;
  engine::Ref<engine::GameObject> moneyCanvas;
  // Customer templates; the delivery queues clone element 0.
  engine::List<engine::Ref<engine::GameObject>> _Human;
  engine::Ref<UpgradeSystemBaseManager> upgBaseManager;
  engine::Ref<BoxPool> boxPool;
  engine::Ref<engine::PathCreator> generatePath;
  engine::Ref<engine::Transform> path;
  engine::Ref<DepoManager> depoManager;
  bool isGameActive = false;
  bool isDragging = false;
  // Scratch list of MotorLevelControl; whoever fills it empties it after use.
  engine::List<engine::Ref<engine::GameObject>> motorOrder;
  int tutCount = 0;
  engine::Ref<TutorialControl> tutControl;
  engine::Ref<LambControl> lambs;
  engine::Ref<MoneyCounter> moneyCounter;
  engine::Ref<GeceGunduz> geceGunduz;
  engine::Ref<MoneysPool> mnysPool;

  void Start() override;
  // The merge button is shown only while a merge group exists.
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // --- paths and limits ---
  // false: restore the path state of the stored "whichPath"; true: advance to the next path.
  void AddPath(bool isUpgraded);
  void MotorLimitControl();
  void CounterControl();
  // Appends the fleet to motorOrder, level 4 first; motors whose level is not known yet are left out.
  void MotorLevelControl();
  void InstantFirstMotor(int level);

  // --- shared steps ---
  // Puts motorOrder[i] at baseDistance + (n - 1 - i) * 15: the highest level in front, the last at B.
  void RespaceConvoy(double baseDistance);
  // "count/maxMotor" on the child "MaxMotor" of the add-motor button.
  void RefreshMotorCountLabel();
  // Largest travelled distance of the fleet, or 0 when none is above 0. Distances are doubles, as
  // the followers keep them: a fleet left riding for a year still spaces its motors exactly.
  double LeadDistance() const;

  // --- adding and merging ---
  void AddMotor();
  // Three motors of one level below 4, or nothing.
  std::optional<engine::List<engine::Ref<engine::GameObject>>> MergeableMotors() const;
  // Fleet index of the first motor of the group MergeableMotors() would give, or -1.
  int MergeGroupStart() const;
  // Without a merge group it does nothing (its button is hidden then anyway).
  void MergeMotors();
  // Places the merged motor. `fleetSpeed` is the speed the merged motors rode at: a motor merged
  // out of the whole fleet takes it, so it keeps the convoy's pace (and a running boost's).
  engine::Routine MergeHelper(int level, float fleetSpeed);

  // --- income ---
  void Income();

  // --- save and restore ---
  // WriteFleet and a flush; only while play is active.
  void SaveFleet();
  // Writes the fleet ("Motor" + i, "MotorsCount", "whichPath") without flushing. Every change of the
  // fleet calls it, so the autosave stores the fleet a purchase made with the money it cost.
  void WriteFleet();
  void SavedMotors();
  void InstantOthers(int level);
  engine::Routine LevelStartControl(double temp);

  void Dump(nlohmann::json& out) const override;

 private:
  // A live clone of the motor template at this object's position, appended to the fleet list.
  engine::GameObject& CloneMotor();
};
