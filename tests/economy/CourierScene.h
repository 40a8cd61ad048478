// A small courier scene for the economy, tutorial and day/night tests: the real upgrade panel with
// its four buttons, the wallet, the tutorial, the lamps and the cycle on top of a minimal fleet
// (four circular paths, camera views, depots, delivery points, pools). The store outlives the world.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "daynight/GeceGunduz.h"
#include "daynight/LambControl.h"
#include "daynight/LambScale.h"
#include "delivery/BoxPool.h"
#include "delivery/MoneysPool.h"
#include "delivery/MotorControl.h"
#include "delivery/SiraControl.h"
#include "economy/Key.h"
#include "economy/MoneyManager.h"
#include "economy/UpgradeSystemManager.h"
#include "fleet/DepoManager.h"
#include "fleet/GManager.h"
#include "fleet/MoneyCounter.h"
#include "fleet/MotorParent.h"
#include "fleet/SpeedUp.h"
#include "platform/Animator.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Haptics.h"
#include "platform/Image.h"
#include "platform/Light.h"
#include "platform/MemoryPrefs.h"
#include "platform/PathCreator.h"
#include "platform/PathFollower.h"
#include "platform/Prefs.h"
#include "platform/SpriteRenderer.h"
#include "platform/Text.h"
#include "shell/NumberFormat.h"
#include "tests/support/CourierFixture.h"
#include "tutorial/TutorialControl.h"

namespace couriertest {

using engine::GameObject;
using engine::List;
using engine::Ref;
using engine::World;

using testsupport::kFrame;
using testsupport::RunFor;

// All four roads are built from these same anchors, so the paths differ by object and index and
// not by shape.
inline std::vector<glm::vec3> Circle() { return testsupport::CircleAnchors(20.0f); }

// Set the scene values first, then call Build, then use the helpers, which follow references that
// Build fills in. Calling Build again replaces the world but keeps the store, which is how a test
// can play a second session.
struct CourierScene {
  // The world gets plain pointers to this store and to the haptics recorder. Both are declared
  // before it because members are destroyed in reverse order, so they are still there when the
  // world goes.
  engine::MemoryPrefs prefs;
  engine::RecordingHaptics haptics;
  std::unique_ptr<World> world;
  // Failure messages of the world, one line each.
  std::string failures;

  // Scene values.
  int buttonCount = 4;
  // Start prices and steps for the first three buttons. Panel copies them into the component, so a
  // change made after Build has no effect on that world.
  int begin1 = 10, step1 = 5;
  int begin2 = 20, step2 = 7;
  int begin3 = 30, step3 = 9;
  List<float> pathPrices{100, 250, 600};
  List<int> motorLimits{5, 6, 7, 9};
  // A text that no amount is formatted as, so a test can tell an untouched label from one showing
  // zero.
  std::string walletLabel = "-";

  // These references are filled while the content is built and belong to the current world;
  // another Build assigns them anew.
  Ref<GManager> gman;
  Ref<SpeedUp> speedUp;
  Ref<UpgradeSystemManager> panel;
  Ref<MoneyManager> wallet;
  Ref<TutorialControl> tutorial;
  Ref<LambControl> lamps;
  Ref<GeceGunduz> cycle;
  Ref<GameObject> motorTemplate;
  List<Ref<GameObject>> backgrounds;
  Ref<GameObject> shadowUI;
  Ref<GameObject> fogGround;

  // The tutorial is over unless a test asks for a first run, so purchases don't move hints.
  explicit CourierScene(bool firstRun = false) {
    // Stored before any world exists, so the first Build already starts with it. For a first run
    // the key is left absent.
    if (!firstRun) prefs.SetInt("tutControl", TutorialControl::kFinished);
  }

  // A fresh world on the same store, built and run for one frame so every start-up has run.
  void Build() {
    // The old world is destroyed before the new one is made. Assigning directly would keep both
    // alive for a moment on the same store and run the old teardown last.
    world.reset();
    // Lamps appends to this list, so without the clear a second Build would hand over four
    // entries, the first two from the destroyed world.
    backgrounds.clear();
    engine::WorldConfig config;
    config.prefs = &prefs;
    config.haptics = &haptics;
    world = std::make_unique<World>(config);
    // Set before the content is built, to catch start-up failures as well. The text is not cleared
    // by Build, so it adds up over several worlds.
    world->failureLog = [this](const std::string& message) { failures += message + "\n"; };
    world->BuildContent([this](World& w) { Populate(w); });
    world->Step(kFrame);
  }

  // Reads the store, not the wallet's own field, so a test can check that a change was really
  // saved.
  float Money() const { return prefs.GetFloat(Key::Money); }
  // Changes the store and the wallet together, since one without the other would leave them
  // disagreeing. It writes the values directly, so neither the label nor the buttons are refreshed
  // here. It needs a built world.
  void SetMoney(float amount) {
    prefs.SetFloat(Key::Money, amount);
    wallet->money = amount;
  }
  // This is the live list inside SpeedUp and not a copy, so edits change the fleet and the
  // reference must not be kept across a Build.
  List<Ref<GameObject>>& Fleet() { return speedUp->_Motors; }
  // Slots are numbered from 1, as in the object names: Slot(1) is "Upgrade1" and Slot(4) is the
  // last.
  GameObject& Slot(int n) const { return panel->GetGameObject().Child("Upgrade" + std::to_string(n)); }
  // Each slot has a single hint of its own, so the name must fit the number: "TapTapMerge" exists
  // under slot 2 only.
  GameObject& Hint(int n, const char* name) const { return Slot(n).Child(name); }
  // Hint children of the tutorial's own object.
  GameObject& TutorialHint(const char* name) const { return tutorial->GetGameObject().Child(name); }
  engine::Button& Button(int n) const { return Slot(n).GetComponentChecked<engine::Button>(); }
  std::string WalletLabel() const { return wallet->moneyText->text; }
  std::string PriceLabel(int n) const { return Slot(n).Child("MoneyAmount").GetComponentChecked<engine::Text>().text; }
  std::string LevelLabel(int n) const { return Slot(n).Child("Level").GetComponentChecked<engine::Text>().text; }
  // Reads the state of the wallet's money picture: CreateMoney sets it to 1 and the next money
  // step puts it back to 0.
  int Control() const {
    return wallet->GetGameObject().Child("MoneyImage").GetComponentChecked<engine::Animator>().GetInteger("Control");
  }
  // Places `count` level-1 motors and lets their models start.
  void PlaceMotors(int count) {
    // The fleet is tested on every pass, so on an empty fleet a count of 3 gives one
    // InstantFirstMotor and two InstantOthers. A later call goes straight to InstantOthers.
    for (int i = 0; i < count; ++i) {
      if (Fleet().empty())
        gman->InstantFirstMotor(1);
      else
        gman->InstantOthers(1);
    }
    world->Step(kFrame);
  }

 private:
  // Builds all objects and assigns their references within BuildContent, so the wiring is complete
  // before Build steps the first frame. Objects that a component refers to are created before the
  // assignment.
  void Populate(World& w) {
    GameObject& fleet = w.CreateObject("GManager");
    fleet.GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -40.0f));
    GManager& g = fleet.AddComponent<GManager>();
    gman = g;
    g.MotorLimits = motorLimits;
    g._MotorsPre = MotorTemplate(w);
    // Kept for tests as well, so they can compare or alter the template that the fleet manager
    // copies its motors from.
    motorTemplate = g._MotorsPre;
    GameObject& headlight = w.CreateTemplate("MotorLight");
    headlight.AddComponent<engine::Light>().type = engine::LightType::Spot;
    g.motorLight = headlight;
    // The manager's list holds the outer path object, while the PathCreator sits on its child
    // road. Code that starts from _Paths has to go down one level.
    for (int k = 0; k < 4; ++k) {
      GameObject& p = w.CreateObject("Path" + std::to_string(k));
      w.CreateObject("Road" + std::to_string(k), &p.GetTransform())
          .AddComponent<engine::PathCreator>()
          .SetPath(Circle());
      g._Paths.push_back(Ref<GameObject>(p));
    }

    GameObject& cams = w.CreateObject("PathCams");
    // No component here is given a reference to this object, so its tag and name are what other
    // code has to find it by.
    cams.tag = "PathCams";
    for (int k = 0; k < 4; ++k) w.CreateObject("View" + std::to_string(k), &cams.GetTransform());

    GameObject& depotHolder = w.CreateObject("Depos");
    DepoManager& dm = depotHolder.AddComponent<DepoManager>();
    for (int k = 0; k < 4; ++k) {
      GameObject& d = w.CreateObject("Depo" + std::to_string(k), &depotHolder.GetTransform());
      // Only the first depot starts active, and the delivery points below follow the same rule. A
      // test can therefore see an unlock as an object becoming active.
      d.SetActive(k == 0);
      dm.DepoPoints.push_back(Ref<GameObject>(d));
    }

    GameObject& poolHolder = w.CreateObject("BoxPool");
    BoxPool& bp = poolHolder.AddComponent<BoxPool>();
    bp.needleObjectPoolCount = 4;
    bp._Boxes.push_back(Ref<GameObject>(w.CreateTemplate("Box")));
    for (int k = 0; k < 8; ++k) {
      GameObject& point = w.CreateObject("Delivery" + std::to_string(k));
      SiraControl& queue = point.AddComponent<SiraControl>();
      queue.deliveryID = k;
      // The queue is there for its deliveryID. It stays disabled because these points have no
      // customers, slots or ground packages for it to work with.
      queue.SetEnabled(false);
      w.CreateObject("ConfettiBlastRainbow", &point.GetTransform()).SetActive(false);
      point.SetActive(k == 0);
      bp.DeliveryPoints.push_back(Ref<GameObject>(point));
    }

    GameObject& moneyHolder = w.CreateObject("MoneysPool");
    MoneysPool& mp = moneyHolder.AddComponent<MoneysPool>();
    mp.objectsCount = 4;
    GameObject& stack = w.CreateTemplate("MoneyStack");
    stack.tag = "Money";
    mp.stackMoney = stack;
    mp.plusMoney = w.CreateTemplate("PlusMoney");

    speedUp = w.CreateObject("SpeedUp").AddComponent<SpeedUp>();

    GameObject& mps = w.CreateObject("MoneyCounter");
    // The label is created before the counter is added, so the text child is already in place when
    // the component arrives.
    w.CreateObject("Label", &mps.GetTransform()).AddComponent<engine::Text>();
    mps.AddComponent<MoneyCounter>();

    Panel(w);

    GameObject& walletObject = w.CreateObject("MoneyManager");
    w.CreateObject("MoneyImage", &walletObject.GetTransform()).AddComponent<engine::Animator>();
    GameObject& label = w.CreateObject("MoneyText", &walletObject.GetTransform());
    engine::Text& text = label.AddComponent<engine::Text>();
    // Written before the wallet component is added, so the text stays "-" until the wallet itself
    // changes it.
    text.text = walletLabel;
    MoneyManager& m = walletObject.AddComponent<MoneyManager>();
    m.moneyText = text;
    wallet = m;

    GameObject& tut = w.CreateObject("Tutorial");
    // These two hints hang on the tutorial's own object and are reached with TutorialHint; the
    // four button hints are under the slots and need Hint.
    w.CreateObject("TapTapSpeed", &tut.GetTransform()).SetActive(false);
    w.CreateObject("TutSlideCamera", &tut.GetTransform()).SetActive(false);
    tutorial = tut.AddComponent<TutorialControl>();

    Lamps(w);
    GameObject& dayNight = w.CreateObject("DayNight");
    // The light sits on the same object as the cycle and is added first.
    dayNight.AddComponent<engine::Light>();
    cycle = dayNight.AddComponent<GeceGunduz>();
  }

  void Panel(World& w) {
    GameObject& panelObject = w.CreateObject("UpgradePanel");
    // Both arrays run in slot order and are read with the same index: k = 2 builds "Upgrade3" with
    // "CustomerImage" and "TapTapIncomeAddPath". An entry added to one needs its partner in the
    // other.
    const char* pictures[] = {"ScooterImage", "ScooterImage", "CustomerImage", "RoadImage"};
    const char* hints[] = {"TapTapAdd", "TapTapMerge", "TapTapIncomeAddPath", "TapTapAddPath"};
    for (int k = 0; k < 4; ++k) {
      GameObject& slot = w.CreateObject("Upgrade" + std::to_string(k + 1), &panelObject.GetTransform());
      slot.AddComponent<engine::Button>();
      w.CreateObject(pictures[k], &slot.GetTransform()).AddComponent<engine::Image>();
      w.CreateObject("Level", &slot.GetTransform()).AddComponent<engine::Text>();
      w.CreateObject("MoneyBg", &slot.GetTransform()).AddComponent<engine::Image>();
      w.CreateObject("MoneyAmount", &slot.GetTransform()).AddComponent<engine::Text>();
      w.CreateObject(hints[k], &slot.GetTransform()).SetActive(false);
      // Slots start inactive, so a button seen active in a test was switched on by the running
      // code and not by the scene.
      slot.SetActive(false);
    }
    // Only the first slot has this extra text, which is why it is made outside the loop.
    w.CreateObject("MaxMotor", &panelObject.Child("Upgrade1").GetTransform()).AddComponent<engine::Text>();
    UpgradeSystemManager& up = panelObject.AddComponent<UpgradeSystemManager>();
    // All four slots are built whatever this number is; it only changes what the panel is told.
    up.upgradeButtonCount = buttonCount;
    up.upgrade1BeginMoney = begin1;
    up.upgrade1IncreasingMoneyAmountPerLevel = step1;
    up.upgrade2BeginMoney = begin2;
    up.upgrade2IncreasingMoneyAmountPerLevel = step2;
    up.upgrade3BeginMoney = begin3;
    up.upgrade3IncreasingMoneyAmountPerLevel = step3;
    up.UpgMoneys4 = pathPrices;
    // The fleet starts before the panel looks its buttons up, so the scene sets them as well.
    up.upgrade1GameObject = panelObject.Child("Upgrade1");
    up.upgrade2GameObject = panelObject.Child("Upgrade2");
    up.upgrade3GameObject = panelObject.Child("Upgrade3");
    up.upgrade4GameObject = panelObject.Child("Upgrade4");
    // The first slot is the only one whose Button component is set here too; the others get just
    // their objects.
    up.upgrade1Button = panelObject.Child("Upgrade1").GetComponent<engine::Button>();
    panel = up;
  }

  void Lamps(World& w) {
    GameObject& holder = w.CreateObject("Lamps");
    for (int k = 0; k < 4; ++k) {
      GameObject& lamp = w.CreateObject("Lamp" + std::to_string(k), &holder.GetTransform());
      lamp.AddComponent<LambScale>();
      w.CreateObject("Point Light", &lamp.GetTransform()).AddComponent<engine::Light>().type = engine::LightType::Point;
      lamp.SetActive(false);
    }
    // Added to the parent after its four lamps exist, so the lamps can be found as children of the
    // component's object.
    LambControl& lc = holder.AddComponent<LambControl>();
    GameObject& day = w.CreateObject("DayBackground");
    GameObject& night = w.CreateObject("NightBackground");
    night.SetActive(false);
    // The order matters: index 0 is the day background and starts active, index 1 is the night one
    // and starts hidden. The scene thus begins in daytime.
    backgrounds.push_back(Ref<GameObject>(day));
    backgrounds.push_back(Ref<GameObject>(night));
    lc._Backgrounds = backgrounds;
    // The two skies differ in both name and colour, so a test can tell which one is in use.
    lc._Day = engine::Material{"DaySky", {0.5f, 0.7f, 1.0f, 1.0f}};
    lc._Night = engine::Material{"NightSky", {0.1f, 0.0f, 0.3f, 1.0f}};
    shadowUI = w.CreateObject("ShadowUI");
    lc.shadowUI = shadowUI;
    GameObject& fog = w.CreateObject("FogGround");
    fog.AddComponent<engine::SpriteRenderer>();
    fogGround = fog;
    lc.fogGround = fogGround;
    lamps = lc;
  }

  // The namespace must stay in this call. Inside the class a plain MotorTemplate(w) would find
  // this member and call itself without end.
  GameObject& MotorTemplate(World& w) { return testsupport::MotorTemplate(w); }
};

}  // namespace couriertest
