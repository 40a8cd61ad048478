// Tests of the start tap on a small courier scene: the fleet is restored or its first motor
// placed, the tutorial runs its step, the night-and-day cycle starts on the overlay, and the
// button works once. The fleet's own start-up is left incomplete on purpose (no depots or panel).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "daynight/GeceGunduz.h"
#include "economy/UpgradeSystemBaseManager.h"
#include "fleet/GManager.h"
#include "fleet/MoneyCounter.h"
#include "fleet/SpeedUp.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/MemoryPrefs.h"
#include "platform/PathCreator.h"
#include "platform/PathFollower.h"
#include "platform/Text.h"
#include "shell/UIManager.h"
#include "tutorial/TutorialControl.h"

namespace {

using engine::GameObject;
using engine::Ref;

// Builds a small courier scene from saved preferences, taps the start button once and checks what
// the tap leaves behind. The order is fixed: a case writes its preferences, CourierScene::Build
// creates the objects and runs one frame, and only then is the button clicked. The scene owns the
// preferences and the world, and its raw pointers refer to objects inside that world. StartCounter
// listens to the static event UIManager::OnStart and withdraws when destroyed, so one case's world
// leaves no listener behind for the next case.
class StartCounter : public engine::Component {
 public:
  int starts = 0;
  void Awake() override {
    UIManager::OnStart.Subscribe(*this, [this] { ++starts; });
  }
  void OnDestroy() override { UIManager::WithdrawAll(*this); }
};

struct CourierScene {
  // Declared before the world, whose config keeps its address, so that it is destroyed after the
  // world.
  engine::MemoryPrefs prefs;
  // Empty until Build, which leaves a case time to fill the preferences before anything can read
  // them.
  std::optional<engine::World> world;
  // This pointer and those below are null until Build and point into the world, so they must not
  // be used after the scene is gone.
  UIManager* ui = nullptr;
  engine::Button* start = nullptr;
  GManager* gman = nullptr;
  SpeedUp* speedUp = nullptr;
  GameObject* speedHint = nullptr;
  engine::Text* motorCount = nullptr;
  StartCounter* counter = nullptr;

  void Build() {
    engine::WorldConfig config;
    config.prefs = &prefs;
    world.emplace(config);
    world->BuildContent([&](engine::World& w) {
      GameObject& motorTemplate = w.CreateTemplate("Motor");
      motorTemplate.AddComponent<engine::PathFollower>().SetEnabled(false);
      // The level models are the template's first four children, in level order: child 0 is level
      // 1 and child 3 is level 4. FleetLevels depends on this, so a new child must come after
      // them.
      for (int level = 1; level <= 4; ++level)
        w.CreateObject("Level" + std::to_string(level), &motorTemplate.GetTransform()).SetActive(false);

      GameObject& path = w.CreateObject("Path0");
      w.CreateObject("Creator", &path.GetTransform())
          .AddComponent<engine::PathCreator>()
          .SetPath(std::vector<glm::vec3>{{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}});

      speedUp = &w.CreateObject("SpeedUp").AddComponent<SpeedUp>();
      GameObject& mps = w.CreateObject("MoneyPerSecond");
      w.CreateObject("Label", &mps.GetTransform()).AddComponent<engine::Text>();
      MoneyCounter& moneyCounter = mps.AddComponent<MoneyCounter>();

      // Only what the motor-count label and the restore's affordability re-test need; the panel's
      // own start-up finds no slots.
      UpgradeSystemBaseManager& panel = w.CreateObject("Panel").AddComponent<UpgradeSystemBaseManager>();
      GameObject& addMotor = w.CreateObject("AddMotor");
      panel.upgrade1Button = addMotor.AddComponent<engine::Button>();
      motorCount = &w.CreateObject("MaxMotor", &addMotor.GetTransform()).AddComponent<engine::Text>();
      panel.upgrade2GameObject = w.CreateObject("Merge");
      panel.upgrade2Button = panel.upgrade2GameObject->AddComponent<engine::Button>();
      panel.upgrade3Button = w.CreateObject("Income").AddComponent<engine::Button>();
      panel.upgrade4Button = w.CreateObject("AddPath").AddComponent<engine::Button>();
      // Each pair holds the addresses of two panel fields, so the loop fills the fields themselves
      // and not copies. One background object carries both the image and the price text.
      for (auto [image, price] : {std::pair{&panel.upgrade1MoneyImage, &panel.upgrade1MoneyText},
                                  std::pair{&panel.upgrade2MoneyImage, &panel.upgrade2MoneyText},
                                  std::pair{&panel.upgrade3MoneyImage, &panel.upgrade3MoneyText},
                                  std::pair{&panel.upgrade4MoneyImage, &panel.upgrade4MoneyText}}) {
        GameObject& back = w.CreateObject("MoneyBg");
        *image = back.AddComponent<engine::Image>();
        *price = back.AddComponent<engine::Text>();
      }

      GameObject& fleet = w.CreateObject("Fleet");
      gman = &fleet.AddComponent<GManager>();
      gman->_MotorsPre = motorTemplate;
      gman->_Paths.push_back(path);
      // The first limit is the 7 in the expected labels, such as "2/7"; the scene has a single
      // path.
      gman->MotorLimits = {7, 8, 9, 10};
      gman->speedUp = *speedUp;
      gman->moneyCounter = moneyCounter;
      gman->upgBaseManager = panel;

      GameObject& tutorial = w.CreateObject("Tutorial");
      speedHint = &w.CreateObject("TapTapSpeed", &tutorial.GetTransform());
      // Hidden at first, so a visible hint after the tap shows that the tutorial step ran.
      speedHint->SetActive(false);
      tutorial.AddComponent<TutorialControl>();

      w.CreateObject("Sun").AddComponent<GeceGunduz>();

      GameObject& overlay = w.CreateObject("Overlay");
      start = &w.CreateObject("FullscreenButton", &overlay.GetTransform()).AddComponent<engine::Button>();
      for (const char* name : {"FullscreenSuccess", "FullscreenFail"}) {
        GameObject& panelObject = w.CreateObject(name, &overlay.GetTransform());
        panelObject.AddComponent<engine::Button>();
        panelObject.SetActive(false);
      }
      w.CreateObject("LevelBar", &overlay.GetTransform()).AddComponent<engine::Text>();
      ui = &overlay.AddComponent<UIManager>();
      counter = &w.CreateObject("Listener").AddComponent<StartCounter>();
    });
    // One frame of start-up; the test's assertions on the manager and the listener count rely on
    // it.
    world->Step(1.0f / 60);
  }

  // Level of every motor in the fleet list: the index of its shown level model, plus one.
  std::vector<int> FleetLevels() const {
    std::vector<int> out;
    // Each shown model adds an entry. A motor with no shown model, or with two, therefore makes
    // the list differ in length from the fleet and fails the comparison.
    for (const Ref<GameObject>& motor : speedUp->_Motors)
      for (int i = 0; i < 4; ++i)
        if (motor->Child(i).IsActiveSelf()) out.push_back(i + 1);
    return out;
  }
};

TEST(UIManagerStartTest, TheStartTapRestoresOrCreatesTheFleetRunsTheTutorialAndStartsTheCycle) {
  struct Case {
    const char* name;
    std::vector<int> savedFleet;  // empty: no "Motor0"
    std::optional<int> tutorialStep;
    std::vector<int> fleet;
    bool hintShown;
    std::string motorCountLabel;
  };
  // In the second case Motor0 is 2, Motor1 is 3 and MotorsCount is 2, so the fleet must come back
  // as {2, 3} with the label "2/7". Without a saved fleet a single level 1 motor is expected,
  // whatever the tutorial step.
  const std::vector<Case> cases = {
      {"first launch", {}, std::nullopt, {1}, true, "1/7"},
      {"saved fleet, tutorial done", {2, 3}, 8, {2, 3}, false, "2/7"},
      {"saved fleet, tutorial at the speed hint", {1}, 0, {1}, true, "1/7"},
      {"no saved fleet, tutorial past its end", {}, 9, {1}, false, "1/7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CourierScene s;
    for (int i = 0; i < static_cast<int>(c.savedFleet.size()); ++i)
      s.prefs.SetInt("Motor" + std::to_string(i), c.savedFleet[static_cast<std::size_t>(i)]);
    // An empty fleet writes neither a motor key nor the count, which is the state of a first
    // launch.
    if (!c.savedFleet.empty()) s.prefs.SetInt("MotorsCount", static_cast<int>(c.savedFleet.size()));
    if (c.tutorialStep) s.prefs.SetInt("tutControl", *c.tutorialStep);
    s.Build();
    // Build does not assign this field, so a match shows that start-up found the fleet manager.
    // The two assertions stop the test before a click that could not work.
    ASSERT_EQ(s.ui->gman.Get(), s.gman);
    ASSERT_EQ(s.start->ListenerCount(), 1);

    s.start->Click();
    EXPECT_TRUE(s.gman->isGameActive);
    EXPECT_EQ(s.FleetLevels(), c.fleet);
    EXPECT_EQ(s.speedHint->IsActiveSelf(), c.hintShown);
    EXPECT_EQ(s.motorCount->text, c.motorCountLabel);
    EXPECT_EQ(s.ui->RunningRoutineCount(), 1);  // the night-and-day cycle
    EXPECT_FALSE(s.start->GetGameObject().IsActiveSelf());
    EXPECT_EQ(s.counter->starts, 1);

    // The button gave up its action: a second tap places nothing and announces nothing.
    s.start->Click();
    EXPECT_EQ(s.FleetLevels(), c.fleet);
    EXPECT_EQ(s.counter->starts, 1);
    EXPECT_EQ(s.ui->RunningRoutineCount(), 1);
  }
}

}  // namespace
