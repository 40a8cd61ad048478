// A small walker world for the walker tests: the walker ("Player") with its mover, reach volume,
// animator and stack point, the joystick, the hint overlays, the wallet with the dormant courier
// pieces it refreshes, the box pool, and helpers for zones and pickups. The store outlives worlds.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "delivery/BoxPool.h"
#include "economy/Key.h"
#include "economy/MoneyManager.h"
#include "economy/UpgradeSystemManager.h"
#include "fleet/DepoManager.h"
#include "fleet/GManager.h"
#include "fleet/SpeedUp.h"
#include "platform/Animator.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/CharacterController.h"
#include "platform/Engine.h"
#include "platform/Haptics.h"
#include "platform/Image.h"
#include "platform/Joystick.h"
#include "platform/MemoryPrefs.h"
#include "platform/Prefs.h"
#include "platform/RectTransform.h"
#include "platform/SphereCollider.h"
#include "platform/Text.h"
#include "shell/Tags.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialTypes.h"
#include "walker/IdleCharacter.h"
#include "walker/JoystickControl.h"
#include "walker/MoneyInstantiateSystem.h"

namespace walkertest {

using engine::GameObject;
using engine::Ref;
using engine::World;

constexpr float kFrame = 1.0f / 60.0f;

// Runs a queued action in its Update, so a test can call game code from inside a frame, where the
// scene's own callers (feeders, triggers) call it.
class CallInUpdate : public engine::Component {
 public:
  std::vector<std::function<void()>> queued;
  void Update() override {
    std::vector<std::function<void()>> now;
    now.swap(queued);
    for (auto& f : now) f();
  }
};

struct WalkerWorld {
  engine::MemoryPrefs prefs;
  engine::RecordingHaptics haptics;
  std::unique_ptr<World> world;
  // Failure messages of the world, one a line.
  std::string failures;

  // Scene values, read by Build.
  bool walkerStartsEnabled = true;
  bool withJoystick = true;
  float movSpeed = 10;
  float rotSpeed = 90;
  int maxBallCount = 6;
  glm::vec3 walkerAt{0.0f, JoystickControl::kWalkHeight, 0.0f};
  // More content, built after the standard pieces and before anything wakes.
  std::function<void(World&)> extra;

  Ref<GameObject> player, stackPoint, fullText, burst;
  Ref<JoystickControl> walker;
  Ref<IdleCharacter> carrier;
  Ref<engine::Joystick> stick;
  Ref<engine::Animator> animator;
  Ref<MoneyManager> wallet;
  Ref<BoxPool> pool;
  Ref<TutorialManager> hints;
  Ref<CallInUpdate> caller;

  // A fresh world on the same store, built and run for one frame so every start-up has run.
  void Build() {
    world.reset();
    engine::WorldConfig config;
    config.prefs = &prefs;
    config.haptics = &haptics;
    world = std::make_unique<World>(config);
    world->failureLog = [this](const std::string& message) { failures += message + "\n"; };
    world->BuildContent([this](World& w) {
      Populate(w);
      if (extra) extra(w);
    });
    world->Step(kFrame);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kFrame);
  }
  void RunFor(float seconds) { Frames(static_cast<int>(std::ceil(seconds / kFrame - 1e-3f))); }
  // Runs `action` in the next frame's Update.
  void CallInFrame(std::function<void()> action) {
    caller->queued.push_back(std::move(action));
    world->Step(kFrame);
  }

  void SetMoney(float amount) {
    prefs.SetFloat(Key::Money, amount);
    wallet->money = amount;
  }
  // Names of the haptic presets played since the last call.
  std::vector<std::string> Haptics() {
    std::vector<std::string> names;
    for (engine::HapticPreset p : haptics.TakeSinceLast()) names.emplace_back(engine::HapticPresetName(p));
    return names;
  }
  // Puts the walker somewhere at once (the next physics step sees it there).
  void Teleport(glm::vec3 at) {
    player->GetTransform().SetPosition(glm::vec3(at.x, JoystickControl::kWalkHeight, at.z));
  }

  // A purchase zone with the shared child layout, a 4 × 2 × 4 trigger standing on `at`.
  static GameObject& Zone(World& w, const std::string& name, glm::vec3 at) {
    GameObject& zone = w.CreateObject(name);
    zone.GetTransform().SetPosition(at);
    auto& box = zone.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 2, 4};
    box.center = {0, 1, 0};
    GameObject& canvas = w.CreateObject("Canvas", &zone.GetTransform());
    w.CreateObject("Image", &canvas.GetTransform()).AddComponent<engine::Image>().fillAmount = 0;
    w.CreateObject("TextMP", &canvas.GetTransform()).AddComponent<engine::Text>();
    w.CreateObject("NotEnough", &canvas.GetTransform()).SetActive(false);
    w.CreateObject(Tags::NewArea, &zone.GetTransform()).SetActive(false);
    return zone;
  }
  // A money pickup lying at `at`.
  static GameObject& Pickup(World& w, const std::string& name, glm::vec3 at) {
    GameObject& pickup = w.CreateObject(name);
    pickup.tag = Tags::Money;
    pickup.GetTransform().SetPosition(at);
    auto& reach = pickup.AddComponent<engine::SphereCollider>();
    reach.isTrigger = true;
    reach.radius = 0.5f;
    return pickup;
  }
  static GameObject& Area(World& w, const std::string& name, const char* tag, glm::vec3 at) {
    GameObject& area = w.CreateObject(name);
    area.tag = tag;
    area.GetTransform().SetPosition(at);
    auto& box = area.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 2, 4};
    box.center = {0, 1, 0};
    return area;
  }

 private:
  void Populate(World& w) {
    caller = w.CreateObject("Caller").AddComponent<CallInUpdate>();

    GameObject& burstTemplate = w.CreateTemplate("MoneyBurst");
    burstTemplate.AddComponent<MoneyInstantiateSystem>();
    w.CreateObject("PathMoney", &burstTemplate.GetTransform()).SetActive(false);
    w.CreateObject("PathInstantiatePoint", &burstTemplate.GetTransform());
    burst = burstTemplate;

    GameObject& p = w.CreateObject(IdleCharacter::kPlayerName);
    p.tag = Tags::Player;
    p.GetTransform().SetPosition(walkerAt);
    auto& mover = p.AddComponent<engine::CharacterController>();
    mover.height = JoystickControl::kWalkHeight;
    mover.center = {0, -JoystickControl::kWalkHeight / 2, 0};
    auto& reach = p.AddComponent<engine::BoxCollider>();
    reach.isTrigger = true;
    reach.size = {1, JoystickControl::kWalkHeight, 1};
    reach.center = {0, -JoystickControl::kWalkHeight / 2, 0};
    animator = p.AddComponent<engine::Animator>();
    auto& control = p.AddComponent<JoystickControl>();
    control.movSpeed = movSpeed;
    control.rotSpeed = rotSpeed;
    control.SetEnabled(walkerStartsEnabled);
    walker = control;
    auto& c = p.AddComponent<IdleCharacter>();
    c.moneyInstantiateSystem = burst;
    c.maxBallCount = maxBallCount;
    carrier = c;
    GameObject& point = w.CreateObject("MoneyStackPoint", &p.GetTransform());
    point.GetTransform().SetLocalPosition({0, 1, -0.5f});
    point.GetTransform().SetLocalScale(glm::vec3(0.1f));
    stackPoint = point;
    GameObject& sign = w.CreateObject("FullText", &p.GetTransform());
    sign.SetActive(false);
    c.fullText = sign;
    fullText = sign;
    player = p;

    if (withJoystick) {
      GameObject& s = w.CreateObject("Joystick");
      s.tag = Tags::Joystick;
      s.AddComponent<engine::RectTransform>().sizeDelta = {300, 300};
      stick = s.AddComponent<engine::Joystick>();
    }

    GameObject& overlays = w.CreateObject("TutorialManager");
    w.CreateObject(TutorialTypes::DragAndMove, &overlays.GetTransform()).SetActive(false);
    hints = overlays.AddComponent<TutorialManager>();

    pool = w.CreateObject("BoxPool").AddComponent<BoxPool>();
    pool->needleObjectPoolCount = 0;

    GameObject& walletObject = w.CreateObject("Money");
    w.CreateObject("MoneyImage", &walletObject.GetTransform()).AddComponent<engine::Animator>();
    auto& label = w.CreateObject("MoneyText", &walletObject.GetTransform()).AddComponent<engine::Text>();
    auto& m = walletObject.AddComponent<MoneyManager>();
    m.moneyText = label;
    wallet = m;

    DormantCourierPieces(w);
  }

  // The wallet refreshes the courier's upgrade panel on every change, which reads the fleet.
  static void DormantCourierPieces(World& w) {
    GameObject& panel = w.CreateObject("CourierUpgradePanel");
    const char* pictures[] = {"ScooterImage", "ScooterImage", "CustomerImage", "RoadImage"};
    for (int n = 1; n <= 4; ++n) {
      GameObject& slot = w.CreateObject("Upgrade" + std::to_string(n), &panel.GetTransform());
      slot.AddComponent<engine::Button>();
      w.CreateObject(pictures[n - 1], &slot.GetTransform()).AddComponent<engine::Image>();
      w.CreateObject("Level", &slot.GetTransform()).AddComponent<engine::Text>();
      w.CreateObject("MoneyBg", &slot.GetTransform()).AddComponent<engine::Image>();
      w.CreateObject("MoneyAmount", &slot.GetTransform()).AddComponent<engine::Text>();
      slot.SetActive(false);
    }
    auto& upgrades = panel.AddComponent<UpgradeSystemManager>();
    upgrades.upgradeButtonCount = 0;
    upgrades.UpgMoneys4 = {100};
    upgrades.upgrade1GameObject = panel.Child("Upgrade1");
    upgrades.upgrade2GameObject = panel.Child("Upgrade2");
    upgrades.upgrade3GameObject = panel.Child("Upgrade3");
    upgrades.upgrade4GameObject = panel.Child("Upgrade4");

    GameObject& fleet = w.CreateObject("CourierFleet");
    GameObject& views = w.CreateObject("PathCams", &fleet.GetTransform());
    views.tag = Tags::PathCams;
    engine::List<Ref<GameObject>> paths, depots;
    for (int k = 0; k < 4; ++k) {
      w.CreateObject("View" + std::to_string(k), &views.GetTransform());
      paths.push_back(w.CreateObject("Path" + std::to_string(k), &fleet.GetTransform()));
      depots.push_back(w.CreateObject("Depo" + std::to_string(k), &fleet.GetTransform()));
    }
    fleet.AddComponent<DepoManager>().DepoPoints = depots;
    fleet.AddComponent<SpeedUp>();
    auto& gman = fleet.AddComponent<GManager>();
    gman.MotorLimits = {5, 7, 9, 12};
    gman._Paths = paths;
  }
};

}  // namespace walkertest
