// Tests of the finish line: the player crossing it stops the steering and ends the level, once:
// in success, or in failure when its chain holds no platform; platforms crossing it do nothing.
#include <optional>

#include "RunnerFixtures.h"
#include "runner/MainPlatformManager.h"
#include "runner/RunnerFinishLine.h"
#include "runner/RunnerUIManager.h"
#include "runner/SwerveInput.h"
#include "tutorial/TutorialManager.h"

namespace {

using namespace runnertest;

// The overlay, the swerve hint, a finish line at z = 10 and, 15 units before it, the player and a
// loose platform. With `chainedPlatforms` the player carries a chain holding that many platforms.
struct FinishScene {
  // Declared before the world because the config keeps a pointer to it: members are destroyed in
  // reverse order, so the recorder outlives the world that plays into it.
  engine::RecordingHaptics haptics;
  std::optional<World> world;
  Overlay o;
  GameObject* player = nullptr;
  GameObject* platform = nullptr;
  RunnerFinishLine* finish = nullptr;

  // No value and zero are different cases: without a value the player gets no MainPlatformManager
  // at all, while 0 adds one whose list receives no platforms.
  explicit FinishScene(std::optional<int> chainedPlatforms = std::nullopt) {
    engine::WorldConfig config;
    config.haptics = &haptics;
    world.emplace(config);
    world->BuildContent([&](World& w) {
      o = BuildOverlay<RunnerUIManager>(w);
      GameObject& hints = w.CreateObject("TutorialManager");
      w.CreateObject("Swerve", &hints.GetTransform()).SetActive(false);
      hints.AddComponent<TutorialManager>();
      GameObject& line = w.CreateObject("FinishLine");
      line.GetTransform().SetPosition({0, 0, 10});
      auto& box = line.AddComponent<engine::BoxCollider>();
      box.isTrigger = true;
      box.size = {12, 3, 0.5f};
      finish = &line.AddComponent<RunnerFinishLine>();
      for (const char* name : {"Player", "Platform"}) {
        GameObject& g = w.CreateObject(name);
        g.tag = name;
        g.AddComponent<engine::BoxCollider>().isTrigger = true;
        // Both wait at z = -5, well clear of the thin trigger at z = 10, so nothing crosses until
        // a test moves one of them there.
        g.GetTransform().SetPosition({0, 0, -5});
        (std::string(name) == "Player" ? player : platform) = &g;
      }
      player->AddComponent<engine::CharacterController>();
      player->AddComponent<SwerveInput>();
      // Tests whether a count was given, not whether it is above zero, so a count of 0 still
      // builds the chain component.
      if (chainedPlatforms) {
        MainPlatformManager& chain = player->AddComponent<MainPlatformManager>();
        for (int k = 0; k < *chainedPlatforms; ++k)
          chain.platformList.push_back(w.CreateObject("Chained").GetTransform());
      }
    });
    // One frame runs before any test moves an object, so each crossing begins from a scene that is
    // already running.
    world->Step(kFrame);
  }
};

TEST(RunnerFinishLineTest, ThePlayerCrossingStopsTheRunAndShowsSuccessOnce) {
  FinishScene s;
  World& world = *s.world;
  // The platform goes first while the player stays behind: a finish line that ignored tags would
  // already be crossed here.
  s.platform->GetTransform().SetPosition({0, 0, 10});
  RunFor(world, 0.1f);
  EXPECT_FALSE(s.finish->crossed);
  EXPECT_FALSE(s.o.successPanel->IsActiveSelf());

  // Each pass enters the trigger and leaves it again, 6 frames each way, so the second pass is a
  // new entry. The single Success haptic below shows that this entry did nothing.
  for (int pass = 0; pass < 2; ++pass) {
    s.player->GetTransform().SetPosition({0, 0, 10});
    RunFor(world, 0.1f);
    s.player->GetTransform().SetPosition({0, 0, -5});
    RunFor(world, 0.1f);
  }
  EXPECT_TRUE(s.finish->crossed);
  EXPECT_FALSE(s.player->GetComponentChecked<SwerveInput>().IsEnabled());
  EXPECT_TRUE(s.o.successPanel->IsActiveSelf());
  EXPECT_EQ(Count(s.haptics.Played(), engine::HapticPreset::Success), 1);
  EXPECT_EQ(world.FailureCount(), 0u);
}

TEST(RunnerFinishLineTest, AChainWithoutPlatformsFailsTheRun) {
  // 0 is the only losing count and 1 the smallest winning one; 3 shows that a longer chain ends
  // the same way.
  for (const int platforms : {0, 1, 3}) {
    SCOPED_TRACE(std::to_string(platforms) + " platforms");
    // A fresh scene for each count, since a finish line ends the level only once.
    FinishScene s(platforms);
    s.player->GetTransform().SetPosition({0, 0, 10});
    RunFor(*s.world, 0.1f);
    const bool failed = platforms == 0;
    EXPECT_EQ(s.o.failPanel->IsActiveSelf(), failed);
    EXPECT_EQ(s.o.successPanel->IsActiveSelf(), !failed);
    EXPECT_EQ(Count(s.haptics.Played(), engine::HapticPreset::Failure), failed ? 1 : 0);
    EXPECT_FALSE(s.player->GetComponentChecked<SwerveInput>().IsEnabled());
    EXPECT_EQ(s.world->FailureCount(), 0u);
  }
}

}  // namespace
