// A small courier scene for the fleet tests: the fleet manager with four circular paths, camera
// views, depot and delivery points, a motor template with four level models, the upgrade panel's
// objects, the pools, the boost, the money-per-second label, the tutorial and the day/night parts.
// The preferences store belongs to the fixture, so a test can "restart" with the same store.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "daynight/GeceGunduz.h"
#include "daynight/LambControl.h"
#include "delivery/BallMovement.h"
#include "delivery/BoxPool.h"
#include "delivery/MoneysPool.h"
#include "delivery/MotorControl.h"
#include "delivery/SiraControl.h"
#include "economy/Key.h"
#include "economy/UpgradeSystemBaseManager.h"
#include "fleet/DepoManager.h"
#include "fleet/GManager.h"
#include "fleet/MoneyCounter.h"
#include "fleet/MotorParent.h"
#include "fleet/SpeedUp.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Haptics.h"
#include "platform/Image.h"
#include "platform/MemoryPrefs.h"
#include "platform/PathCreator.h"
#include "platform/PathFollower.h"
#include "platform/Prefs.h"
#include "platform/Text.h"
#include "tests/support/CourierFixture.h"
#include "tutorial/TutorialControl.h"

namespace fleettest {

using engine::GameObject;
using engine::List;
using engine::Ref;
using engine::World;

using testsupport::kFrame;
using testsupport::RunFor;
constexpr float kRoadRadius = 20.0f;

// The panel's objects without its own start-up, which would look its buttons up and price them;
// these tests look at what the fleet switches on and off and writes, and at the affordability
// re-test the fleet asks for (the buttons, price backgrounds and labels are there for it).
class QuietPanel : public UpgradeSystemBaseManager {
 public:
  void Start() override {}
};

// A circle in the ground plane; every path of the scene has the same shape, so a motor keeps its
// distance when it moves to the next path.
inline std::vector<glm::vec3> Circle() { return testsupport::CircleAnchors(kRoadRadius); }

struct FleetScene {
  engine::MemoryPrefs prefs;
  engine::RecordingHaptics haptics;
  std::unique_ptr<World> world;
  // What the engine caught in callbacks and routines; tests expect it empty.
  std::vector<std::string> failures;

  // Values the scene is built with.
  List<int> motorLimits{5, 6, 7, 9};
  float templateSpeed = 0;  // motors stand still unless a test gives them speed
  float templateDistance = 0;

  Ref<GManager> gman;
  Ref<SpeedUp> speedUp;
  Ref<MoneyCounter> counter;
  Ref<QuietPanel> panel;
  Ref<BoxPool> boxPool;
  Ref<MoneysPool> moneys;
  Ref<DepoManager> depots;
  Ref<TutorialControl> tutorial;
  Ref<GeceGunduz> dayNight;
  Ref<GameObject> motorTemplate;
  Ref<GameObject> pathCams;
  List<Ref<GameObject>> paths;
  List<Ref<GameObject>> deliveryPoints;

  FleetScene() {
    prefs.SetInt(Key::Button3_Level, 1);
    prefs.SetInt("tutControl", 8);
  }

  // Builds the scene (a fresh world on the same store) and runs its first frame, so every
  // start-up has run.
  void Build(bool start = true) {
    world.reset();
    paths.clear();
    deliveryPoints.clear();
    engine::WorldConfig config;
    config.prefs = &prefs;
    config.haptics = &haptics;
    world = std::make_unique<World>(config);
    failures.clear();
    world->failureLog = [this](const std::string& m) { failures.push_back(m); };
    world->BuildContent([this](World& w) { Populate(w); });
    if (start) world->Step(kFrame);
  }

  std::string Failures() const {
    std::string all;
    for (const std::string& f : failures) all += f + "\n";
    return all;
  }

  List<Ref<GameObject>>& Fleet() { return speedUp->_Motors; }
  static engine::PathFollower& Follower(const Ref<GameObject>& motor) {
    return motor->GetComponentChecked<engine::PathFollower>();
  }
  static int Level(const Ref<GameObject>& motor) { return motor->GetComponentChecked<MotorParent>().motorLevel; }
  engine::PathCreator& Road(int path) { return paths[path]->Child(0).GetComponentChecked<engine::PathCreator>(); }
  std::string MotorCountLabel() {
    return panel->upgrade1Button->GetGameObject().Child("MaxMotor").GetComponentChecked<engine::Text>().text;
  }
  std::string MpsLabel() { return counter->GetGameObject().Child(0).GetComponentChecked<engine::Text>().text; }

  // Places a fleet of the given levels at the given distances and lets the level models start.
  void PlaceFleet(const std::vector<int>& levels, const std::vector<float>& distances = {}) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
      if (Fleet().empty())
        gman->InstantFirstMotor(levels[i]);
      else
        gman->InstantOthers(levels[i]);
    }
    for (std::size_t i = 0; i < distances.size(); ++i) Follower(Fleet()[i]).distanceTravelled = distances[i];
    world->Step(kFrame);
  }

  // Puts a pooled item on a motor the way a loading leaves it: detached, following its stack point.
  Ref<GameObject> Carry(const Ref<GameObject>& motor, bool money) {
    List<Ref<GameObject>>& pool = money ? moneys->_stackMoney : boxPool->_Pool;
    Ref<GameObject> item = pool.TakeFirst();
    item->SetActive(true);
    MotorControl& cargo = motor->GetComponentChecked<MotorParent>().currentMotor->GetComponentChecked<MotorControl>();
    cargo.stackingBallList.push_back(item);
    BallMovement& follow = item->AddComponent<BallMovement>();
    follow.index = cargo.stackingBallList.Count();
    follow.motor = cargo.GetTransform();
    follow.followedCube = cargo.GetGameObject().Child("MoneyStackPoint").GetTransform();
    return item;
  }

 private:
  void Populate(World& w) {
    GameObject& fleet = w.CreateObject("GManager");
    fleet.GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -40.0f));
    GManager& g = fleet.AddComponent<GManager>();
    gman = g;
    g.MotorLimits = motorLimits;
    g._MotorsPre = MotorTemplate(w);
    motorTemplate = g._MotorsPre;
    for (int k = 0; k < 4; ++k) {
      GameObject& p = w.CreateObject("Path" + std::to_string(k));
      w.CreateObject("Road" + std::to_string(k), &p.GetTransform())
          .AddComponent<engine::PathCreator>()
          .SetPath(Circle());
      paths.push_back(Ref<GameObject>(p));
    }
    g._Paths = paths;

    GameObject& cams = w.CreateObject("PathCams");
    cams.tag = "PathCams";
    for (int k = 0; k < 4; ++k) w.CreateObject("View" + std::to_string(k), &cams.GetTransform());
    pathCams = cams;

    GameObject& depotHolder = w.CreateObject("Depos");
    DepoManager& dm = depotHolder.AddComponent<DepoManager>();
    for (int k = 0; k < 4; ++k) {
      GameObject& d = w.CreateObject("Depo" + std::to_string(k), &depotHolder.GetTransform());
      d.SetActive(k == 0);
      dm.DepoPoints.push_back(Ref<GameObject>(d));
    }
    depots = dm;

    GameObject& poolHolder = w.CreateObject("BoxPool");
    BoxPool& bp = poolHolder.AddComponent<BoxPool>();
    bp.needleObjectPoolCount = 6;
    GameObject& box = w.CreateTemplate("Box");
    bp._Boxes.push_back(Ref<GameObject>(box));
    // Delivery ids differ from list positions, so a key can only be right if it uses the id.
    for (int k = 0; k < 8; ++k) {
      GameObject& point = w.CreateObject("Delivery" + std::to_string(k));
      SiraControl& queue = point.AddComponent<SiraControl>();
      queue.deliveryID = 10 * k;
      // No customers in these scenes: the queue's own start-up is for the delivery tests.
      queue.SetEnabled(false);
      w.CreateObject("ConfettiBlastRainbow", &point.GetTransform()).SetActive(false);
      point.SetActive(k == 0);
      deliveryPoints.push_back(Ref<GameObject>(point));
    }
    bp.DeliveryPoints = deliveryPoints;
    boxPool = bp;

    GameObject& moneyHolder = w.CreateObject("MoneysPool");
    MoneysPool& mp = moneyHolder.AddComponent<MoneysPool>();
    mp.objectsCount = 6;
    GameObject& stack = w.CreateTemplate("MoneyStack");
    stack.tag = "Money";
    mp.stackMoney = stack;
    mp.plusMoney = w.CreateTemplate("PlusMoney");
    moneys = mp;

    speedUp = w.CreateObject("SpeedUp").AddComponent<SpeedUp>();

    GameObject& mps = w.CreateObject("MoneyCounter");
    w.CreateObject("Label", &mps.GetTransform()).AddComponent<engine::Text>();
    counter = mps.AddComponent<MoneyCounter>();

    GameObject& panelObject = w.CreateObject("UpgradePanel");
    QuietPanel& up = panelObject.AddComponent<QuietPanel>();
    const char* hints[] = {"TapTapAdd", "TapTapMerge", "TapTapIncomeAddPath", "TapTapAddPath"};
    List<Ref<GameObject>> slots;
    List<Ref<engine::Text>> prices;
    List<Ref<engine::Image>> priceBacks;
    for (int k = 0; k < 4; ++k) {
      GameObject& slot = w.CreateObject("Upgrade" + std::to_string(k + 1), &panelObject.GetTransform());
      slot.AddComponent<engine::Button>();
      w.CreateObject(hints[k], &slot.GetTransform()).SetActive(false);
      engine::Text& price = w.CreateObject("MoneyAmount", &slot.GetTransform()).AddComponent<engine::Text>();
      price.text = "100";
      prices.push_back(Ref<engine::Text>(price));
      priceBacks.push_back(
          Ref<engine::Image>(w.CreateObject("MoneyBg", &slot.GetTransform()).AddComponent<engine::Image>()));
      slots.push_back(Ref<GameObject>(slot));
    }
    w.CreateObject("MaxMotor", &slots[0]->GetTransform()).AddComponent<engine::Text>();
    up.upgrade1GameObject = slots[0];
    up.upgrade2GameObject = slots[1];
    up.upgrade3GameObject = slots[2];
    up.upgrade4GameObject = slots[3];
    up.upgrade1MoneyText = prices[0];
    up.upgrade2MoneyText = prices[1];
    up.upgrade3MoneyText = prices[2];
    up.upgrade4MoneyText = prices[3];
    up.upgrade1Button = slots[0]->GetComponent<engine::Button>();
    up.upgrade2Button = slots[1]->GetComponent<engine::Button>();
    up.upgrade3Button = slots[2]->GetComponent<engine::Button>();
    up.upgrade4Button = slots[3]->GetComponent<engine::Button>();
    up.upgrade1MoneyImage = priceBacks[0];
    up.upgrade2MoneyImage = priceBacks[1];
    up.upgrade3MoneyImage = priceBacks[2];
    up.upgrade4MoneyImage = priceBacks[3];
    up.gman = g;
    up.spd = speedUp;
    panel = up;
    g.upgBaseManager = up;

    GameObject& tut = w.CreateObject("Tutorial");
    w.CreateObject("TapTapSpeed", &tut.GetTransform()).SetActive(false);
    w.CreateObject("TutSlideCamera", &tut.GetTransform()).SetActive(false);
    tutorial = tut.AddComponent<TutorialControl>();

    GameObject& lamps = w.CreateObject("Lamps");
    for (int k = 0; k < 4; ++k) w.CreateObject("Lamp" + std::to_string(k), &lamps.GetTransform()).SetActive(false);
    lamps.AddComponent<LambControl>();
    dayNight = w.CreateObject("DayNight").AddComponent<GeceGunduz>();
  }

  GameObject& MotorTemplate(World& w) { return testsupport::MotorTemplate(w, templateSpeed, templateDistance); }
};

}  // namespace fleettest
