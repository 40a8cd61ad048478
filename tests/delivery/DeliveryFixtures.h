// Small scenes for the cargo and delivery tests: a box pool, money pools, motors with a stack
// point, a depot trigger and delivery points with queue slots, ground packages and landing spots.
// Builders only create objects; callers wrap them in World::BuildContent so everything wakes together.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "delivery/BallMovement.h"
#include "delivery/BoxPool.h"
#include "delivery/DeliveryCount.h"
#include "delivery/MoneysPool.h"
#include "delivery/MotorControl.h"
#include "delivery/SiraControl.h"
#include "economy/MoneyManager.h"
#include "fleet/GManager.h"
#include "fleet/MotorParent.h"
#include "platform/Animator.h"
#include "platform/BoxCollider.h"
#include "platform/Engine.h"
#include "platform/MeshRenderer.h"
#include "platform/PathFollower.h"
#include "platform/SkinnedMeshRenderer.h"
#include "platform/Text.h"
#include "tests/support/CourierFixture.h"

namespace deliverytest {

using engine::GameObject;
using engine::Ref;
using engine::World;

using testsupport::kFrame;
using testsupport::RunFor;
// World height of every motor's stack point in these scenes.
constexpr float kStackPointY = 2.0f;

// Steps frame by frame until `done` holds; returns the game time of that frame, or -1 on timeout.
inline double StepUntil(World& world, const std::function<bool()>& done, float timeout = 20.0f) {
  const double end = world.time.time + timeout;
  while (world.time.time < end) {
    world.Step(kFrame);
    if (done()) return world.time.time;
  }
  return -1.0;
}

// Collects the world's failure messages. The wallet and the fleet manager run here without their
// upgrade panel and scene content, so their failures are left out of Ours().
class FailureLog {
 public:
  void Attach(World& world) {
    world.failureLog = [this](const std::string& message) { messages.push_back(message); };
  }
  std::string Ours() const {
    std::string out;
    for (const std::string& m : messages)
      if (m.find("of MoneyManager") == std::string::npos && m.find("of GManager") == std::string::npos) out += m + "\n";
    return out;
  }

 private:
  std::vector<std::string> messages;
};

inline engine::Material Colour(const std::string& name, engine::Color c) { return engine::Material{name, c}; }

// A box template: not tagged "Money", a child "Box" whose renderer carries the colour.
inline GameObject& BoxTemplate(World& w, const std::string& name, const engine::Material& colour) {
  GameObject& box = w.CreateTemplate(name);
  GameObject& mesh = w.CreateObject("Box", &box.GetTransform());
  mesh.AddComponent<engine::MeshRenderer>().material = colour;
  return box;
}

// A live box like the pool's, for tests that put cargo on a motor by hand.
inline GameObject& LooseBox(World& w, const std::string& name, const engine::Material& colour) {
  GameObject& box = w.CreateObject(name);
  GameObject& mesh = w.CreateObject("Box", &box.GetTransform());
  mesh.AddComponent<engine::MeshRenderer>().material = colour;
  return box;
}

inline BoxPool& AddBoxPool(World& w, int boxes) {
  GameObject& holder = w.CreateObject("BoxPool");
  BoxPool& pool = holder.AddComponent<BoxPool>();
  pool.needleObjectPoolCount = boxes;
  pool._Boxes.push_back(Ref<GameObject>(BoxTemplate(w, "RedBox", Colour("Red", {1, 0, 0, 1}))));
  pool._Boxes.push_back(Ref<GameObject>(BoxTemplate(w, "BlueBox", Colour("Blue", {0, 0, 1, 1}))));
  return pool;
}

// A money stack template: tagged "Money", two hidden bills and, last, the inactive "NewMoneyVfx".
inline GameObject& MoneyStackTemplate(World& w) {
  GameObject& stack = w.CreateTemplate("MoneyStack");
  stack.tag = "Money";
  for (const char* bill : {"Bill1", "Bill2"}) {
    GameObject& b = w.CreateObject(bill, &stack.GetTransform());
    b.AddComponent<engine::MeshRenderer>().SetEnabled(false);
  }
  w.CreateObject("NewMoneyVfx", &stack.GetTransform()).SetActive(false);
  return stack;
}

inline MoneysPool& AddMoneysPool(World& w, int count) {
  GameObject& holder = w.CreateObject("MoneysPool");
  MoneysPool& pools = holder.AddComponent<MoneysPool>();
  pools.objectsCount = count;
  pools.stackMoney = MoneyStackTemplate(w);
  GameObject& plus = w.CreateTemplate("PlusMoney");
  w.CreateObject("Label", &plus.GetTransform()).AddComponent<engine::Text>();
  pools.plusMoney = plus;
  return pools;
}

// The wallet with its counter label and the "MoneyImage" animator; no upgrade panel, so the
// wallet's own re-test of the upgrades fails in these scenes (see FailureLog).
inline MoneyManager& AddWallet(World& w) {
  GameObject& holder = w.CreateObject("MoneyManager");
  MoneyManager& wallet = holder.AddComponent<MoneyManager>();
  w.CreateObject("MoneyImage", &holder.GetTransform()).AddComponent<engine::Animator>();
  wallet.moneyText = w.CreateObject("MoneyText", &holder.GetTransform()).AddComponent<engine::Text>();
  return wallet;
}

inline DeliveryCount& AddCounter(World& w) {
  GameObject& holder = w.CreateObject("DeliveryCount");
  DeliveryCount& counter = holder.AddComponent<DeliveryCount>();
  w.CreateObject("Label", &holder.GetTransform()).AddComponent<engine::Text>();
  return counter;
}

// The customer template: an animator, a hidden "box" holding a "Box" renderer, a "StickMan2" body.
inline GameObject& CustomerTemplate(World& w) {
  GameObject& customer = w.CreateTemplate("Customer");
  customer.AddComponent<engine::Animator>();
  GameObject& carried = w.CreateObject("box", &customer.GetTransform());
  w.CreateObject("Box", &carried.GetTransform()).AddComponent<engine::MeshRenderer>();
  carried.SetActive(false);
  w.CreateObject("StickMan2", &customer.GetTransform()).AddComponent<engine::SkinnedMeshRenderer>();
  return customer;
}

inline GManager& AddFleetManager(World& w) {
  GameObject& holder = w.CreateObject("GManager");
  GManager& gman = holder.AddComponent<GManager>();
  gman._Human.push_back(Ref<GameObject>(CustomerTemplate(w)));
  return gman;
}

struct MotorParts {
  GameObject* root = nullptr;
  GameObject* model = nullptr;
  MotorControl* control = nullptr;
  GameObject* stackPoint = nullptr;
};

// A motor root (MotorParent, a path follower without a path) holding one level model whose stack
// point sits kStackPointY above the root, with `slots` children 7.6 apart and half a unit to the side.
inline MotorParts AddMotor(World& w, const std::string& name, int capacity, glm::vec3 at = glm::vec3(0.0f),
                           int slots = 6, int level = 1) {
  MotorParts m;
  m.root = &w.CreateObject(name);
  m.root->tag = "Motor";
  m.root->GetTransform().SetPosition(at);
  m.root->AddComponent<MotorParent>();
  m.root->AddComponent<engine::PathFollower>();
  m.model = &w.CreateObject(name + "Level" + std::to_string(level), &m.root->GetTransform());
  m.control = &m.model->AddComponent<MotorControl>();
  m.control->maxBallCount = capacity;
  m.control->motorLevel = level;
  m.model->AddComponent<engine::BoxCollider>();
  m.stackPoint = &w.CreateObject("MoneyStackPoint", &m.model->GetTransform());
  m.stackPoint->GetTransform().SetLocalPosition(glm::vec3(0.0f, kStackPointY, 0.0f));
  for (int k = 0; k < slots; ++k) {
    GameObject& slot = w.CreateObject("Slot" + std::to_string(k), &m.stackPoint->GetTransform());
    slot.GetTransform().SetLocalPosition(glm::vec3(0.5f, 7.6f * static_cast<float>(k), 0.0f));
  }
  return m;
}

struct DepotParts {
  GameObject* depot = nullptr;
  GameObject* trigger = nullptr;
  engine::Animator* door = nullptr;
  GameObject* moneyPoint = nullptr;
};

inline DepotParts AddDepot(World& w, glm::vec3 at) {
  DepotParts d;
  d.depot = &w.CreateObject("Depot");
  d.depot->GetTransform().SetPosition(at);
  d.moneyPoint = &w.CreateObject("MoneyPoint", &d.depot->GetTransform());
  d.moneyPoint->GetTransform().SetLocalPosition(glm::vec3(0.0f, 3.0f, 0.0f));
  d.trigger = &w.CreateObject("DepotTrigger", &d.depot->GetTransform());
  d.trigger->tag = "RafBallArea";
  d.trigger->GetTransform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 4.0f));
  auto& volume = d.trigger->AddComponent<engine::BoxCollider>();
  volume.isTrigger = true;
  volume.size = glm::vec3(4.0f);
  d.door = &w.CreateObject("NewDepo", &d.trigger->GetTransform()).AddComponent<engine::Animator>();
  return d;
}

struct DeliveryParts {
  GameObject* point = nullptr;
  SiraControl* sira = nullptr;
  GameObject* trigger = nullptr;
  GameObject* ground = nullptr;
  GameObject* landing = nullptr;  // "StackArea/Boxes"
};

// A delivery point with 8 queue slots, `packages` hidden ground packages and `spots` landing spots.
// With queue == false its SiraControl is disabled, so no customers appear and nobody takes packages.
inline DeliveryParts AddDeliveryPoint(World& w, const std::string& name, int id, glm::vec3 at, int packages, int spots,
                                      bool queue) {
  DeliveryParts d;
  d.point = &w.CreateObject(name);
  d.point->GetTransform().SetPosition(at);
  engine::Transform& p = d.point->GetTransform();
  GameObject& facing = w.CreateObject("refRot", &p);
  facing.GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));
  w.CreateObject("StartPoint", &p).GetTransform().SetLocalPosition(glm::vec3(-20.0f, 0.0f, 0.0f));
  w.CreateObject("RefGo", &p).GetTransform().SetLocalPosition(glm::vec3(10.0f, 0.0f, 10.0f));
  GameObject& exit = w.CreateObject("goPos", &p);
  exit.GetTransform().SetLocalPosition(glm::vec3(30.0f, 0.0f, 10.0f));
  exit.GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 180.0f, 0.0f));

  d.sira = &d.point->AddComponent<SiraControl>();
  d.sira->deliveryID = id;
  GameObject& slots = w.CreateObject("Slots", &p);
  for (int k = 0; k < SiraControl::kQueueLength; ++k) {
    GameObject& slot = w.CreateObject("Slot" + std::to_string(k), &slots.GetTransform());
    slot.GetTransform().SetLocalPosition(glm::vec3(-2.0f * static_cast<float>(k), 0.0f, 0.0f));
    slot.GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));
    d.sira->refPos.push_back(Ref<engine::Transform>(slot.GetTransform()));
  }
  d.ground = &w.CreateObject("Ground", &p);
  for (int k = 0; k < packages; ++k) {
    GameObject& package = w.CreateObject("Package" + std::to_string(k), &d.ground->GetTransform());
    package.AddComponent<engine::MeshRenderer>();
    package.SetActive(false);
  }
  d.sira->StackBoxesParent = *d.ground;

  d.trigger = &w.CreateObject("DeliveryTrigger", &p);
  d.trigger->tag = "ReleaseArea";
  auto& volume = d.trigger->AddComponent<engine::BoxCollider>();
  volume.isTrigger = true;
  volume.size = glm::vec3(4.0f);
  GameObject& area = w.CreateObject("StackArea", &d.trigger->GetTransform());
  area.GetTransform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 6.0f));
  d.landing = &w.CreateObject("Boxes", &area.GetTransform());
  for (int k = 0; k < spots; ++k) {
    GameObject& spot = w.CreateObject("Spot" + std::to_string(k), &d.landing->GetTransform());
    spot.GetTransform().SetLocalPosition(glm::vec3(0.0f, static_cast<float>(k), 0.0f));
  }
  if (!queue) d.sira->SetEnabled(false);
  return d;
}

// Puts `item` on a motor's stack by hand, the way a loading leaves it: detached, following the
// stack point with the given visual index.
inline void Carry(MotorParts& m, GameObject& item, int index) {
  m.control->stackingBallList.push_back(Ref<GameObject>(item));
  BallMovement& follow = item.AddComponent<BallMovement>();
  follow.index = index;
  follow.motor = m.model->GetTransform();
  follow.followedCube = m.stackPoint->GetTransform();
}

inline engine::Collider& VolumeOf(GameObject& trigger) { return trigger.GetComponentChecked<engine::BoxCollider>(); }

}  // namespace deliverytest
