// An idle game is left running for days. Two courier sessions at 240 frames a second, alike in all
// but one thing: in the second, every motor is moved a year's travel down the road (whole laps, so
// each stands where it stood). From then on both must ride, deliver and earn the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/BuildList.h"
#include "economy/Key.h"
#include "fleet/SpeedUp.h"
#include "platform/Engine.h"
#include "platform/MemoryPrefs.h"
#include "platform/PathCreator.h"
#include "platform/PathFollower.h"
#include "platform/RectTransform.h"
#include "platform/UiSystem.h"

namespace {

using engine::World;

constexpr float kFrame = 1.0f / 240.0f;
// A year at the boosted 52 units a second: more than any fleet rides in a year.
constexpr double kYear = 365.0 * 86400.0 * 52.0;

struct Session {
  engine::MemoryPrefs prefs;
  std::unique_ptr<World> world;

  Session() {
    // A fleet saved earlier and a finished tutorial.
    prefs.SetInt("MotorsCount", 3);
    for (int i = 0; i < 3; ++i) prefs.SetInt("Motor" + std::to_string(i), i == 0 ? 2 : 1);
    prefs.SetInt("tutControl", 8);
    engine::WorldConfig config;
    config.prefs = &prefs;
    config.buildScenes = courier::BuildScenes();
    world = std::make_unique<World>(config);
    const auto& scenes = config.buildScenes;
    world->BuildScene(static_cast<int>(std::find(scenes.begin(), scenes.end(), "courier") - scenes.begin()));
    Run(0.5f);
    world->GetSystem<engine::UiSystem>().LayoutIfNeeded();
    engine::GameObject* start = world->Find("FullscreenButton");
    if (!start) throw std::runtime_error("no start button");
    world->input.QueuePress(start->GetComponentChecked<engine::RectTransform>().GetScreenRect().Center());
    world->Step(kFrame);
    world->input.QueueRelease();
    world->Step(kFrame);
  }
  void Run(float seconds) {
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) world->Step(kFrame);
  }
  std::vector<engine::PathFollower*> Motors() {
    std::vector<engine::PathFollower*> out;
    for (auto& motor : world->FindObjectOfType<SpeedUp>()->_Motors)
      out.push_back(&motor->GetComponentChecked<engine::PathFollower>());
    return out;
  }
  float Money() const { return prefs.GetFloat(Key::Money); }
};

TEST(CourierLongRunTest, AYearDownTheRoadTheFleetRidesAndEarnsAsOnItsFirstDay) {
  Session first, later;
  first.Run(3);
  later.Run(3);
  std::vector<double> shift;
  for (engine::PathFollower* f : later.Motors()) {
    const double lap = f->pathCreator->Path().Length();
    shift.push_back(std::floor(kYear / lap) * lap);
    f->distanceTravelled += shift.back();
  }
  const float moneyAtShift = later.Money();
  for (int round = 0; round < 4; ++round) {
    first.Run(15);
    later.Run(15);
    const std::vector<engine::PathFollower*> a = first.Motors(), b = later.Motors();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_NEAR(b[i]->distanceTravelled - shift[i], a[i]->distanceTravelled, 1e-3) << round << " " << i;
      EXPECT_LT(glm::length(b[i]->GetTransform().GetPosition() - a[i]->GetTransform().GetPosition()), 1e-3f)
          << round << " " << i;
    }
    EXPECT_EQ(later.Money(), first.Money()) << round;
    EXPECT_EQ(later.prefs.GetFloat("deliveredBoxes"), first.prefs.GetFloat("deliveredBoxes")) << round;
  }
  EXPECT_GT(later.Money(), moneyAtShift);
}

}  // namespace
