// Tests of the class-wide haptics: presets reach the backend in call order, none is merged, and
// no HapticManager is needed.
#include "shell/HapticManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Haptics.h"
#include "shell/Vibrations.h"

namespace {

using engine::HapticPreset;

// Checks that haptic calls made through HapticManager and Vibrations arrive at the world's
// backend. The fixture puts a RecordingHaptics into the world's configuration, and its tests
// compare the Played list with the presets they expect. The calls name neither a world nor a
// manager, so the fixture's world has to exist before they are made. A separate test without the
// fixture loads a scene and checks that the manager's object is kept.
class HapticManagerTest : public ::testing::Test {
 protected:
  HapticManagerTest() : world(Config()) {}
  engine::WorldConfig Config() {
    engine::WorldConfig c;
    c.haptics = &haptics;
    return c;
  }
  // Has to be declared before world: the world gets its address on construction, and reverse
  // destruction order keeps it alive until the world is gone.
  engine::RecordingHaptics haptics;
  engine::World world;
};

TEST_F(HapticManagerTest, EveryTypeAndShortcutPlaysItsPresetInCallOrderWithoutAnyHapticManager) {
  struct Case {
    void (*call)();
    HapticPreset preset;
  };
  const Case cases[] = {
      {Vibrations::Selection, HapticPreset::Selection}, {Vibrations::Succes, HapticPreset::Success},
      {Vibrations::Warning, HapticPreset::Warning},     {Vibrations::Failure, HapticPreset::Failure},
      {Vibrations::Light, HapticPreset::LightImpact},   {Vibrations::Medium, HapticPreset::MediumImpact},
      {Vibrations::Heavy, HapticPreset::HeavyImpact},   {Vibrations::Rigid, HapticPreset::RigidImpact},
      {Vibrations::Soft, HapticPreset::SoftImpact},
  };
  ASSERT_EQ(world.FindObjectOfType<HapticManager>(), nullptr);
  std::vector<HapticPreset> expected;
  // Relies on HapticType and HapticPreset sharing the numbers 0 to 8, so renumbering one enum
  // alone fails here.
  for (int value = 0; value <= 8; ++value) {
    HapticManager::Haptic(static_cast<HapticType>(value));
    expected.push_back(static_cast<HapticPreset>(value));
  }
  for (const Case& c : cases) {
    c.call();
    expected.push_back(c.preset);
  }
  EXPECT_EQ(haptics.Played(), expected);
}

TEST_F(HapticManagerTest, TwoCallsInOneFrameBothPlayAndNonePlaysNothing) {
  class TwoBuzzes : public engine::Component {
   public:
    void Update() override {
      HapticManager::Haptic(HapticType::LightImpact);
      // None sits between two equal presets, so the two recorded entries show both that it plays
      // nothing and that equal calls are not merged.
      HapticManager::Haptic(HapticType::None);
      HapticManager::Haptic(HapticType::LightImpact);
    }
  };
  world.CreateObject("Buzz").AddComponent<TwoBuzzes>();
  world.Step(1.0f / 60);  // start and the first update
  EXPECT_EQ(haptics.Played(), (std::vector<HapticPreset>{HapticPreset::LightImpact, HapticPreset::LightImpact}));
}

TEST(HapticManagerLoadTest, TheManagerKeepsItsObjectAcrossSceneLoads) {
  engine::World::RegisterScene("ShellTest.HapticLevel", [](engine::World& w) { w.CreateObject("Level"); });
  engine::WorldConfig config;
  config.buildScenes = {"ShellTest.HapticLevel"};
  engine::World world(config);
  engine::GameObject& keeper = world.CreateObject("Haptics");
  engine::Ref<HapticManager> manager(keeper.AddComponent<HapticManager>());
  // A plain object as the counterpart: the load removes it while the manager's object stays.
  engine::Ref<engine::GameObject> other(world.CreateObject("Other"));
  world.LoadScene(0);
  world.Step(1.0f / 60);
  EXPECT_TRUE(manager.Valid());
  EXPECT_FALSE(other.Valid());
  EXPECT_NE(world.Find("Level"), nullptr);
}

}  // namespace
