// GManager: fleet start-up, paths and motor limits, adding and merging motors, income, and the
// fleet's save and restore. A motor is a template clone: a PathFollower and a MotorParent on the
// root, level models 1-4 as children 0-3 (each with a MotorControl), then "speedVFX".
#include "fleet/GManager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "daynight/GeceGunduz.h"
#include "daynight/LambControl.h"
#include "delivery/BallMovement.h"
#include "delivery/BoxPool.h"
#include "delivery/MoneysPool.h"
#include "delivery/MotorControl.h"
#include "delivery/SiraControl.h"
#include "economy/UpgradeSystemBaseManager.h"
#include "fleet/DepoManager.h"
#include "fleet/MoneyCounter.h"
#include "fleet/MotorParent.h"
#include "fleet/SpeedUp.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/PathFollower.h"
#include "platform/Prefs.h"
#include "platform/Text.h"
#include "shell/NumberFormat.h"
#include "shell/Tags.h"
#include "tutorial/TutorialControl.h"

namespace {

constexpr const char* kWhichPath = "whichPath";
constexpr const char* kNewBool = "newBool";
constexpr const char* kRealIncomeCounter = "realIncomeCounter";
constexpr const char* kIncomeCounter = "incomeCounter";
constexpr const char* kFirstLamb = "firstLamb";
constexpr const char* kTutControl = "tutControl";
constexpr const char* kMotorsCount = "MotorsCount";
constexpr const char* kMotorPrefix = "Motor";
constexpr const char* kDeliveryOpenPrefix = "isDeliveryOpen";
constexpr int kTopLevel = 4;

engine::PathFollower& Follower(const engine::Ref<engine::GameObject>& motor) {
  return motor->GetComponentChecked<engine::PathFollower>();
}

int LevelOf(const engine::Ref<engine::GameObject>& motor) {
  return motor->GetComponentChecked<MotorParent>().motorLevel;
}

// The level of the model a motor shows. Unlike MotorParent::motorLevel it is known from the frame the
// model is switched on, before the model has started and reported itself; 0 when none is shown.
int ShownLevel(const engine::Ref<engine::GameObject>& motor) {
  engine::Transform& root = motor->GetTransform();
  for (int k = 0; k < kTopLevel && k < root.ChildCount(); ++k) {
    engine::GameObject& model = root.GetChild(k).GetGameObject();
    if (!model.IsActiveSelf()) continue;
    const MotorControl* control = model.GetComponent<MotorControl>();
    return control ? control->motorLevel : k + 1;
  }
  return LevelOf(motor);
}

// The path a path object carries sits on its first child.
engine::Ref<engine::PathCreator> PathOf(const engine::Ref<engine::GameObject>& pathObject) {
  return engine::Ref<engine::PathCreator>(pathObject->Child(0).GetComponentChecked<engine::PathCreator>());
}

void CheckLevel(int level, const char* what) {
  if (level < 1 || level > kTopLevel)
    throw std::invalid_argument(std::string("GManager::") + what + ": motor level " + std::to_string(level) +
                                " outside 1..4; pass the level of an existing level model");
}

std::string DeliveryOpenKey(const engine::Ref<engine::GameObject>& point) {
  return kDeliveryOpenPrefix + std::to_string(point->GetComponentChecked<SiraControl>().deliveryID);
}

void ShowOnly(const engine::Ref<engine::GameObject>& holder, int index) {
  engine::Transform& t = holder->GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) t.GetChild(i).GetGameObject().SetActive(false);
  holder->Child(index).SetActive(true);
}

}  // namespace

// --- start-up, paths and limits ------------------------------------------------------------

void GManager::Start() {
  engine::World& world = GetWorld();
  engine::Prefs& prefs = world.prefs();
  if (!prefs.HasKey(kWhichPath)) prefs.SetInt(kWhichPath, 0);
  if (!prefs.HasKey(kRealIncomeCounter)) prefs.SetInt(kRealIncomeCounter, 1);
  if (!prefs.HasKey(kNewBool)) prefs.SetInt(kNewBool, 1);
  if (!prefs.HasKey(kFirstLamb)) prefs.SetInt(kFirstLamb, 0);

  tutControl = world.FindObjectOfType<TutorialControl>();
  speedUp = world.FindObjectOfType<SpeedUp>();
  upgBaseManager = world.FindObjectOfType<UpgradeSystemBaseManager>();
  boxPool = world.FindObjectOfType<BoxPool>();
  generatePath = world.FindObjectOfType<engine::PathCreator>();
  depoManager = world.FindObjectOfType<DepoManager>();
  lambs = world.FindObjectOfType<LambControl>();
  moneyCounter = world.FindObjectOfType<MoneyCounter>();
  geceGunduz = world.FindObjectOfType<GeceGunduz>();
  mnysPool = world.FindObjectOfType<MoneysPool>();
  pathCams = world.FindWithTag(Tags::PathCams);

  AddPath(false);
  MotorLimitControl();
  CounterControl();
}

void GManager::AddPath(bool isUpgraded) {
  engine::Prefs& prefs = GetWorld().prefs();
  const int w = prefs.GetInt(kWhichPath);
  if (!isUpgraded) {
    for (auto& p : _Paths) p->SetActive(false);
    _Paths[w]->SetActive(true);
    activePath = _Paths[w];
    for (int k = 0; k <= w; ++k) depoManager->DepoPoints[k]->SetActive(true);
    for (auto& d : boxPool->DeliveryPoints)
      if (prefs.GetInt(DeliveryOpenKey(d)) == 1) d->SetActive(true);
    ShowOnly(pathCams, w);
    CounterControl();
    return;
  }

  const int next = w + 1;
  _Paths[w]->SetActive(false);
  _Paths[next]->SetActive(true);
  activePath = _Paths[next];
  const engine::Ref<engine::PathCreator> newPath = PathOf(activePath);
  for (auto& motor : speedUp->_Motors) {
    engine::PathFollower& f = Follower(motor);
    f.pathCreator = newPath;
    f.TakeNewPath();
  }
  RespaceConvoy(LeadDistance());
  prefs.SetInt(kWhichPath, next);
  depoManager->DepoPoints[next]->SetActive(true);
  ShowOnly(pathCams, next);
  upgBaseManager->upgrade3GameObject->SetActive(true);
  upgBaseManager->upgrade4GameObject->SetActive(false);
  MotorLimitControl();
  prefs.SetInt(kNewBool, 1);
  if (tutCount <= 6) {
    ++tutCount;
    upgBaseManager->upgrade4GameObject->Child("TapTapAddPath").SetActive(false);
    prefs.SetInt(kTutControl, tutCount);
    if (tutCount == 7) tutControl->Tutorial();
  }
  prefs.Save();
  lambs->Lambs();
  RefreshMotorCountLabel();
}

void GManager::MotorLimitControl() { maxMotor = MotorLimits[GetWorld().prefs().GetInt(kWhichPath)]; }

void GManager::CounterControl() {
  const bool incomeSlot = GetWorld().prefs().GetInt(kNewBool, 1) == 1;
  upgBaseManager->upgrade4GameObject->SetActive(!incomeSlot);
  upgBaseManager->upgrade3GameObject->SetActive(incomeSlot);
}

void GManager::MotorLevelControl() {
  for (int level = kTopLevel; level >= 1; --level)
    for (auto& motor : speedUp->_Motors)
      if (LevelOf(motor) == level) motorOrder.push_back(motor);
}

void GManager::InstantFirstMotor(int level) {
  CheckLevel(level, "InstantFirstMotor");
  const int w = GetWorld().prefs().GetInt(kWhichPath);
  engine::Ref<engine::PathCreator> firstPath = PathOf(_Paths[w]);
  engine::GameObject& motor = CloneMotor();
  engine::PathFollower& f = motor.GetComponentChecked<engine::PathFollower>();
  f.distanceTravelled = 0;
  motor.Child(level - 1).SetActive(true);
  f.pathCreator = firstPath;
  f.SetEnabled(true);
  moneyCounter->AppOpen();
  // The scene's label counts against the first path's limit; a later path has its own.
  RefreshMotorCountLabel();
}

// --- shared steps ----------------------------------------------------------------------------

void GManager::RespaceConvoy(double baseDistance) {
  // Emptied on every way out, so a motor whose level is not known yet cannot leave stale entries
  // behind for the next user of the scratch list.
  struct Clear {
    engine::List<engine::Ref<engine::GameObject>>& list;
    ~Clear() { list.clear(); }
  } clear{motorOrder};
  MotorLevelControl();
  const int n = speedUp->_Motors.Count();
  for (int i = 0; i < n; ++i)
    Follower(motorOrder[i]).distanceTravelled = baseDistance + static_cast<double>(n - 1 - i) * kMotorSpacing;
}

void GManager::RefreshMotorCountLabel() {
  engine::Text& label =
      upgBaseManager->upgrade1Button->GetGameObject().Child("MaxMotor").GetComponentChecked<engine::Text>();
  label.text = NumberFormat::Plain(speedUp->_Motors.Count()) + "/" + NumberFormat::Plain(maxMotor);
}

double GManager::LeadDistance() const {
  double lead = 0;
  for (auto& motor : speedUp->_Motors) {
    const double d = Follower(motor).distanceTravelled;
    if (d > lead) lead = d;
  }
  return lead;
}

engine::GameObject& GManager::CloneMotor() {
  engine::GameObject& motor =
      GetWorld().Instantiate(*_MotorsPre, GetTransform().GetPosition(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  speedUp->_Motors.push_back(engine::Ref<engine::GameObject>(motor));
  return motor;
}

// --- adding and merging ------------------------------------------------------------------------

void GManager::Update() {
  // Runs every frame: only asks whether a group exists, without building it.
  upgBaseManager->upgrade2GameObject->SetActive(MergeGroupStart() >= 0);
}

void GManager::AddMotor() {
  engine::List<engine::Ref<engine::GameObject>>& fleet = speedUp->_Motors;
  if (fleet.Count() >= maxMotor) return;
  double rear = 0;
  if (!fleet.empty()) {
    rear = std::numeric_limits<double>::max();
    for (auto& motor : fleet) rear = std::min(rear, Follower(motor).distanceTravelled);
  }
  engine::GameObject& motor = CloneMotor();
  engine::PathFollower& f = motor.GetComponentChecked<engine::PathFollower>();
  // With an empty fleet the clone is its own first motor and keeps the template's speed and path.
  const engine::PathFollower& first = Follower(fleet.front());
  f.speed = first.speed;
  f.distanceTravelled = rear - kMotorSpacing;
  motor.Child(0).SetActive(true);
  f.pathCreator = first.pathCreator;
  f.SetEnabled(true);
  if (tutCount <= 1) {
    ++tutCount;
    upgBaseManager->upgrade1GameObject->Child("TapTapAdd").SetActive(false);
    if (tutCount == 2) tutControl->Tutorial();
  }
  moneyCounter->InitCounter(1.0f);
  RefreshMotorCountLabel();
  WriteFleet();
}

int GManager::MergeGroupStart() const {
  const engine::List<engine::Ref<engine::GameObject>>& fleet = speedUp->_Motors;
  for (int a = 0; a < fleet.Count(); ++a) {
    const int level = LevelOf(fleet[a]);
    // Level 0 means the model has not started yet: such motors wait a frame before they can merge.
    if (level < 1 || level >= kTopLevel) continue;
    // The group is the first motor of a level with every later one of that level; it merges when
    // that makes exactly three.
    int same = 1;
    for (int b = a + 1; b < fleet.Count(); ++b)
      if (LevelOf(fleet[b]) == level) ++same;
    if (same == 3) return a;
  }
  return -1;
}

std::optional<engine::List<engine::Ref<engine::GameObject>>> GManager::MergeableMotors() const {
  const int a = MergeGroupStart();
  if (a < 0) return std::nullopt;
  const engine::List<engine::Ref<engine::GameObject>>& fleet = speedUp->_Motors;
  const int level = LevelOf(fleet[a]);
  engine::List<engine::Ref<engine::GameObject>> group{fleet[a]};
  for (int b = a + 1; b < fleet.Count(); ++b)
    if (LevelOf(fleet[b]) == level) group.push_back(fleet[b]);
  return group;
}

void GManager::MergeMotors() {
  std::optional<engine::List<engine::Ref<engine::GameObject>>> group = MergeableMotors();
  // The merge button only shows while a group exists; a stray call merges nothing.
  if (!group) return;
  engine::World& world = GetWorld();
  const int level = LevelOf(group->front());
  const float fleetSpeed = Follower(group->front()).speed;
  const glm::vec3 home = GetTransform().GetPosition();
  for (auto& x : *group) {
    MotorControl& cargo = x->GetComponentChecked<MotorParent>().currentMotor->GetComponentChecked<MotorControl>();
    for (auto& item : cargo.stackingBallList) {
      // Loose from the stack point first: the motor is destroyed in a second and would take
      // items still parented to it along, out of their pool.
      item->GetTransform().SetParent(nullptr, true);
      item->GetTransform().SetPosition(home);
      if (BallMovement* follow = item->GetComponent<BallMovement>()) world.Destroy(*follow);
      if (item->CompareTag(Tags::Money))
        mnysPool->_stackMoney.push_back(item);
      else
        boxPool->_Pool.push_back(item);
      item->SetActive(false);
    }
    // The items now belong to their pools; an unloading still running on this model finds nothing.
    cargo.stackingBallList.clear();
    Follower(x).SetEnabled(false);
    speedUp->_Motors.Remove(x);
    engine::Transform& root = x->GetTransform();
    for (engine::Transform* child : root.Children()) {
      engine::GameObject& c = child->GetGameObject();
      if (!c.IsActiveInHierarchy()) continue;
      // The speed effect carries no collider.
      if (engine::BoxCollider* box = c.GetComponent<engine::BoxCollider>()) world.Destroy(*box);
      for (engine::Transform* grandChild : child->Children()) grandChild->GetGameObject().SetActive(false);
    }
    if (cargo.IsRoutineRunning(cargo.boxToMoneyRoutine)) cargo.StopRoutine(cargo.boxToMoneyRoutine);
    world.Destroy(x, 1.0f);
  }
  StartRoutine(MergeHelper(level, fleetSpeed));
}

engine::Routine GManager::MergeHelper(int level, float fleetSpeed) {
  CheckLevel(level + 1, "MergeHelper");
  engine::List<engine::Ref<engine::GameObject>>& fleet = speedUp->_Motors;
  const bool wasEmpty = fleet.empty();
  double lead = 0;
  if (!wasEmpty) {
    lead = -std::numeric_limits<double>::max();
    for (auto& motor : fleet) lead = std::max(lead, Follower(motor).distanceTravelled);
  }
  engine::Ref<engine::GameObject> merged(CloneMotor());
  merged->Child(level).SetActive(true);
  engine::PathFollower& f = Follower(merged);
  if (wasEmpty) {
    // The template's distance, but the pace of the motors it replaces: the template's speed would
    // leave it behind the boost that is still slowing the fleet down.
    f.speed = fleetSpeed;
    f.pathCreator = PathOf(activePath);
  } else {
    const engine::PathFollower& first = Follower(fleet.front());
    f.speed = first.speed;
    f.distanceTravelled = lead + kMotorSpacing;
    f.pathCreator = first.pathCreator;
  }
  f.SetEnabled(true);
  moneyCounter->InitCounter(2.0f);
  speedUp->cnt = false;
  WriteFleet();

  co_await engine::Wait(0.01f);

  for (int i = fleet.Count() - 1; i >= 0; --i)
    if (!fleet[i].Valid()) fleet.RemoveAt(i);
  RespaceConvoy(LeadDistance());
  if (tutCount == 3) tutControl->Tutorial();
  if (geceGunduz->isNight) geceGunduz->MergedInNight();
  boxPool->StopCoroutineGet();
  RefreshMotorCountLabel();
  WriteFleet();
}

// --- income ------------------------------------------------------------------------------------

void GManager::Income() {
  engine::Prefs& prefs = GetWorld().prefs();
  const int a = prefs.GetInt(kIncomeCounter);
  const int b = prefs.GetInt(kRealIncomeCounter);
  if (prefs.GetInt(kWhichPath) != 0) {
    prefs.SetInt(kIncomeCounter, a + 1);
    prefs.SetInt(kRealIncomeCounter, b + 1);
    engine::Ref<engine::GameObject> point = boxPool->DeliveryPoints[prefs.GetInt(kRealIncomeCounter)];
    point->SetActive(true);
    point->Child("ConfettiBlastRainbow").SetActive(true);
    prefs.SetInt(DeliveryOpenKey(point), 1);
    if (prefs.GetInt(kIncomeCounter) == 2) {
      upgBaseManager->upgrade4GameObject->SetActive(true);
      upgBaseManager->upgrade3GameObject->SetActive(false);
      prefs.SetInt(kIncomeCounter, 0);
      prefs.SetInt(kNewBool, 0);
    }
  } else {
    engine::Ref<engine::GameObject> point = boxPool->DeliveryPoints[1];
    point->SetActive(true);
    point->Child("ConfettiBlastRainbow").SetActive(true);
    upgBaseManager->upgrade4GameObject->SetActive(true);
    upgBaseManager->upgrade3GameObject->SetActive(false);
    prefs.SetInt(DeliveryOpenKey(point), 1);
    prefs.SetInt(kIncomeCounter, 0);
    prefs.SetInt(kNewBool, 0);
    if (tutCount == 4) tutControl->Tutorial();
  }
  prefs.Save();
  moneyCounter->InitCounter(1.0f);
  speedUp->cnt = false;
}

// --- save and restore --------------------------------------------------------------------------

void GManager::OnApplicationPause(bool paused) {
  if (paused) SaveFleet();
}

void GManager::OnApplicationQuit() { SaveFleet(); }

void GManager::SaveFleet() {
  if (!isGameActive) return;
  WriteFleet();
  GetWorld().prefs().Save();
}

void GManager::WriteFleet() {
  if (!isGameActive) return;
  engine::Prefs& prefs = GetWorld().prefs();
  const engine::List<engine::Ref<engine::GameObject>>& fleet = speedUp->_Motors;
  // The shown model, not the reported level: a motor bought or merged in this very frame has not
  // reported yet, and a 0 saved for it would restore as no motor at all.
  for (int i = 0; i < fleet.Count(); ++i) prefs.SetInt(kMotorPrefix + std::to_string(i), ShownLevel(fleet[i]));
  prefs.SetInt(kMotorsCount, fleet.Count());
  // On the last path the stored 3 already holds.
  for (int k = 0; k < 3; ++k) {
    if (_Paths[k]->IsActiveInHierarchy()) {
      prefs.SetInt(kWhichPath, k);
      break;
    }
  }
}

void GManager::SavedMotors() {
  engine::Prefs& prefs = GetWorld().prefs();
  if (!prefs.HasKey(std::string(kMotorPrefix) + "0")) return;
  for (int i = 0; i < prefs.GetInt(kMotorsCount); ++i) {
    const int level = prefs.GetInt(kMotorPrefix + std::to_string(i));
    // A damaged or hand-edited entry names no level model; it places nothing and the rest of the
    // fleet closes up behind the motors before it.
    if (level < 1 || level > kTopLevel) continue;
    if (speedUp->_Motors.empty())
      InstantFirstMotor(level);
    else
      InstantOthers(level);
  }
  // A saved fleet with no placeable entry would leave the player without a motor and without
  // income for good: start the way a new game does.
  if (speedUp->_Motors.empty()) InstantFirstMotor(1);
  StartRoutine(LevelStartControl(LeadDistance()));
  RefreshMotorCountLabel();
  // The panel tested the add-motor button against the empty fleet at start-up; a fleet restored
  // at its limit leaves nothing to add.
  upgBaseManager->SetUpgradeSystem();
  WriteFleet();
}

void GManager::InstantOthers(int level) {
  CheckLevel(level, "InstantOthers");
  engine::List<engine::Ref<engine::GameObject>>& fleet = speedUp->_Motors;
  double lead = -std::numeric_limits<double>::max();
  for (auto& motor : fleet) lead = std::max(lead, Follower(motor).distanceTravelled);
  engine::GameObject& motor = CloneMotor();
  engine::PathFollower& f = motor.GetComponentChecked<engine::PathFollower>();
  const engine::PathFollower& first = Follower(fleet.front());
  f.speed = first.speed;
  f.distanceTravelled = lead + kMotorSpacing;
  motor.Child(level - 1).SetActive(true);
  f.pathCreator = first.pathCreator;
  f.SetEnabled(true);
  moneyCounter->AppOpen();
}

engine::Routine GManager::LevelStartControl(double temp) {
  co_await engine::Wait(0.1f);
  RespaceConvoy(temp);
}

// --- dump --------------------------------------------------------------------------------------

void GManager::Dump(nlohmann::json& out) const {
  out["maxMotor"] = maxMotor;
  out["tutCount"] = tutCount;
  out["isGameActive"] = isGameActive;
  out["whichPath"] = GetWorld().prefs().GetInt(kWhichPath);
  nlohmann::json fleet = nlohmann::json::array();
  if (speedUp.Valid()) {
    for (const auto& motor : speedUp->_Motors) {
      nlohmann::json m;
      if (!motor.Valid()) {
        fleet.push_back(nullptr);
        continue;
      }
      const MotorParent* record = motor->GetComponent<MotorParent>();
      const engine::PathFollower* f = motor->GetComponent<engine::PathFollower>();
      m["level"] = record ? record->motorLevel : 0;
      m["distance"] = f ? f->distanceTravelled : 0.0;
      m["speed"] = f ? f->speed : 0.0f;
      nlohmann::json cargo = nlohmann::json::array();
      if (record && record->currentMotor.Valid())
        if (const MotorControl* mc = record->currentMotor->GetComponent<MotorControl>())
          for (const auto& item : mc->stackingBallList)
            if (item.Valid()) cargo.push_back(item->CompareTag(Tags::Money) ? "money" : "box");
      m["cargo"] = cargo;
      fleet.push_back(m);
    }
  }
  out["fleet"] = fleet;
}
