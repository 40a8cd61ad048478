// Tests of the finish line: the player crossing it stops the steering and ends the level in
// success, once; platforms crossing it do nothing.
#include "RunnerFixtures.h"
#include "runner/RunnerFinishLine.h"
#include "runner/RunnerUIManager.h"
#include "runner/SwerveInput.h"
#include "tutorial/TutorialManager.h"

namespace {

using namespace runnertest;

TEST(RunnerFinishLineTest, ThePlayerCrossingStopsTheRunAndShowsSuccessOnce) {
  engine::RecordingHaptics haptics;
  engine::WorldConfig config;
  config.haptics = &haptics;
  World world(config);
  Overlay o;
  GameObject* player = nullptr;
  GameObject* platform = nullptr;
  RunnerFinishLine* finish = nullptr;
  world.BuildContent([&](World& w) {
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
      g.GetTransform().SetPosition({0, 0, -5});
      (std::string(name) == "Player" ? player : platform) = &g;
    }
    player->AddComponent<engine::CharacterController>();
    player->AddComponent<SwerveInput>();
  });
  world.Step(kFrame);
  platform->GetTransform().SetPosition({0, 0, 10});
  RunFor(world, 0.1f);
  EXPECT_FALSE(finish->crossed);
  EXPECT_FALSE(o.successPanel->IsActiveSelf());

  for (int pass = 0; pass < 2; ++pass) {
    player->GetTransform().SetPosition({0, 0, 10});
    RunFor(world, 0.1f);
    player->GetTransform().SetPosition({0, 0, -5});
    RunFor(world, 0.1f);
  }
  EXPECT_TRUE(finish->crossed);
  EXPECT_FALSE(player->GetComponentChecked<SwerveInput>().IsEnabled());
  EXPECT_TRUE(o.successPanel->IsActiveSelf());
  EXPECT_EQ(Count(haptics.Played(), engine::HapticPreset::Success), 1);
  EXPECT_EQ(world.FailureCount(), 0u);
}

}  // namespace
