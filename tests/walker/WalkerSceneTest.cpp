// Tests of the walker scene as built by scenes/WalkerScene.cpp, in process: it starts without a
// failure, carries what its components need, and its start button switches the walker on.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "fleet/GManager.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Haptics.h"
#include "platform/Joystick.h"
#include "platform/MemoryPrefs.h"
#include "platform/TriggerSystem.h"
#include "platform/UiSystem.h"
#include "shell/Tags.h"
#include "walker/BuyNewArea.h"
#include "walker/BuyNewThing.h"
#include "walker/IdleCharacter.h"
#include "walker/JoystickControl.h"
#include "walker/UpgradeArea.h"
#include "walker/WalkerStartButton.h"

namespace {

using engine::GameObject;
using engine::World;

constexpr float kFrame = 1.0f / 60.0f;

struct Scene {
  engine::MemoryPrefs prefs;
  engine::RecordingHaptics haptics;
  std::unique_ptr<World> world;
  std::string failures;

  Scene() {
    engine::WorldConfig config;
    config.prefs = &prefs;
    config.haptics = &haptics;
    config.buildScenes = {"walker"};
    world = std::make_unique<World>(config);
    world->failureLog = [this](const std::string& message) { failures += message + "\n"; };
    world->BuildScene(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kFrame);
  }
  // A press and release at a screen point, a frame each.
  void Tap(glm::vec2 at) {
    world->input.QueuePress(at);
    Frames(1);
    world->input.QueueRelease();
    Frames(1);
  }
  GameObject& Object(const char* name) const {
    GameObject* o = world->Find(name);
    if (!o) throw std::runtime_error(std::string("no active object ") + name);
    return *o;
  }
};

TEST(WalkerSceneTest, StartsAndRunsWithoutAFailure) {
  Scene s;
  s.Frames(60 * 8);
  EXPECT_EQ(s.failures, "");
  EXPECT_EQ(s.world->FailureCount(), 0u);
}

TEST(WalkerSceneTest, ZonesHaveTheSharedLayoutAndUniqueNames) {
  Scene s;
  s.Frames(1);
  std::set<std::string> names;
  int zones = 0;
  for (engine::Transform* t : s.world->FindObjectsOfType<engine::Transform>(true)) {
    GameObject& o = t->GetGameObject();
    if (!o.GetComponent<BuyNewThing>() && !o.GetComponent<BuyNewArea>() && !o.GetComponent<UpgradeArea>()) continue;
    ++zones;
    EXPECT_TRUE(names.insert(o.name).second) << o.name << " twice: zones keep their progress by name";
    for (const char* child : {"Canvas", "Canvas/Image", "Canvas/TextMP", "Canvas/NotEnough", Tags::NewArea})
      EXPECT_NE(o.FindChild(child), nullptr) << o.name << " lacks " << child;
    EXPECT_FALSE(o.Child("Canvas/NotEnough").IsActiveSelf());
    const auto* box = o.GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr) << o.name;
    EXPECT_TRUE(box->isTrigger);
  }
  EXPECT_EQ(zones, 3);
  EXPECT_EQ(s.Object("SpeedZone").tag, Tags::UpgradeSpeed);
  EXPECT_EQ(s.world->FindWithTag(Tags::RafBallArea)->name, "ShelfArea");
  EXPECT_EQ(s.world->FindWithTag(Tags::ReleaseArea)->name, "ReleaseArea");
  EXPECT_NE(s.world->FindWithTag(Tags::Joystick)->GetComponent<engine::Joystick>(), nullptr);
}

TEST(WalkerSceneTest, TheStartButtonSwitchesTheWalkerOnOnce) {
  Scene s;
  s.Frames(1);
  JoystickControl& walker = s.Object("Player").GetComponentChecked<JoystickControl>();
  EXPECT_FALSE(walker.IsEnabled());
  GameObject& start = s.Object("FullscreenButton");
  const auto& button = start.GetComponentChecked<engine::Button>();
  EXPECT_EQ(button.ListenerCount(), 1) << "the walker's start action replaced the courier's";

  s.Tap({540, 1200});
  EXPECT_TRUE(walker.IsEnabled());
  EXPECT_FALSE(start.IsActiveSelf());
  EXPECT_EQ(button.ListenerCount(), 0);
  EXPECT_TRUE(s.Object("Canvas").GetComponentChecked<WalkerStartButton>().hasStarted);
  EXPECT_FALSE(s.world->FindObjectOfType<GManager>()->isGameActive) << "no courier fleet starts here";

  // Steer with the on-screen joystick: a drag from its centre to the right edge of its rect.
  const glm::vec3 before = s.Object("Player").GetTransform().GetPosition();
  s.world->input.QueuePress({540, 340});
  s.Frames(1);
  s.world->input.QueueMove({720, 340});
  s.Frames(30);
  const glm::vec3 after = s.Object("Player").GetTransform().GetPosition();
  EXPECT_NEAR(after.x - before.x, walker.movSpeed * 30 * kFrame, 1e-3f);
  EXPECT_NEAR(after.z, before.z, 1e-4f);
  EXPECT_EQ(s.failures, "");
}

// Left alone, the pile of thrown pickups grows without end. The pickups only matter to the walker,
// so the trigger system keeps the walker's pairs, never one pair for every two pickups that touch;
// otherwise each frame costs more than the last (bench/WalkerBench.cpp times it).
TEST(WalkerSceneTest, AnIdlePileOfPickupsKeepsNoPairsAmongThemselves) {
  Scene s;
  s.Frames(1);
  s.Object("Canvas").GetComponentChecked<WalkerStartButton>().StartWalking();
  s.Frames(60 * 60 * 2);
  int pickups = 0;
  for (GameObject* o : s.world->FindGameObjectsWithTag(Tags::Money))
    if (o->name == "MoneyPickup(Clone)") ++pickups;
  EXPECT_GE(pickups, 390) << "two minutes of throws, ten every three seconds";
  // The zones, the shelf and the release area around the walker; none of the pickups reach it.
  EXPECT_LE(s.world->GetSystem<engine::TriggerSystem>().PairCount(), 8);
  EXPECT_EQ(s.failures, "");
}

}  // namespace
