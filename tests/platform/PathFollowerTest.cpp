// Tests of the path follower over a long run: the travelled distance grows by speed × frame time
// every frame however far the follower has come, its object stands where the path puts that
// distance, and two followers a fixed gap apart keep that gap and their order.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Engine.h"
#include "platform/PathCreator.h"
#include "platform/PathFollower.h"

namespace {

using engine::GameObject;
using engine::PathFollower;
using engine::World;

constexpr float kFrame = 1.0f / 240.0f;
constexpr float kSpeed = 12.0f;
// A year at the boosted 52 units a second: more travel than any fleet gathers in a year.
constexpr double kYear = 365.0 * 86400.0 * 52.0;

struct Road {
  World world;
  engine::PathCreator* creator = nullptr;

  Road() {
    creator = &world.CreateObject("Road").AddComponent<engine::PathCreator>();
    creator->SetPath(std::vector<glm::vec3>{{0, 0, 0}, {40, 0, 0}, {40, 0, 30}, {0, 0, 30}});
  }
  PathFollower& Rider(double distance) {
    PathFollower& f = world.CreateObject("Rider").AddComponent<PathFollower>();
    f.pathCreator = *creator;
    f.speed = kSpeed;
    f.distanceTravelled = distance;
    return f;
  }
};

TEST(PathFollowerTest, TravelStaysExactFarDownTheRoad) {
  // 4,194,304 is where single precision stops adding a 12 units a second frame at 60 frames a second.
  for (const double start : {0.0, 4194304.0, 86400.0 * 52.0, kYear}) {
    Road road;
    PathFollower& f = road.Rider(start);
    road.world.Step(kFrame);  // it starts, and takes its first step
    const double first = f.distanceTravelled;
    const int frames = 2400;
    for (int i = 0; i < frames; ++i) road.world.Step(kFrame);
    const double step = static_cast<double>(kSpeed * kFrame);
    // After a year a sum rounds at 2.4e-7 units, against a step of 0.05: within a hundred-thousandth.
    EXPECT_NEAR(f.distanceTravelled - first, frames * step, 1e-5 * frames * step) << start;
    const engine::VertexPath& path = road.creator->Path();
    const glm::vec3 expected = path.GetPointAtDistance(path.DistanceOnPath(f.distanceTravelled));
    EXPECT_LT(glm::length(f.GetTransform().GetPosition() - expected), 1e-5f) << start;
    // And that place is the one a fresh follower reaches with the same travel within the lap.
    const double lap = path.Length();
    const double within = std::fmod(f.distanceTravelled, lap);
    EXPECT_LT(glm::length(expected - path.GetPointAtDistance(static_cast<float>(within))), 1e-4f) << start;
  }
}

TEST(PathFollowerTest, AConvoyKeepsItsGapsAndItsOrderAfterAYear) {
  Road road;
  PathFollower& front = road.Rider(kYear + 15.0);
  PathFollower& back = road.Rider(kYear);
  for (int i = 0; i < 24000; ++i) {
    road.world.Step(kFrame);
    ASSERT_GT(front.distanceTravelled, back.distanceTravelled) << i;
  }
  EXPECT_NEAR(front.distanceTravelled - back.distanceTravelled, 15.0, 1e-5);
  EXPECT_GT(back.distanceTravelled, kYear + 0.99 * 24000 * kSpeed * kFrame);
  const float gap = glm::length(front.GetTransform().GetPosition() - back.GetTransform().GetPosition());
  EXPECT_GT(gap, 10.0f);  // 15 along the road, across one corner at most
}

}  // namespace
