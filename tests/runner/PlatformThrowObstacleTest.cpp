// Tests of the throw obstacle: a chained platform hitting it is thrown with every platform ahead;
// the player and loose platforms pass through.
#include "RunnerFixtures.h"
#include "runner/PlatformThrowObstacle.h"

namespace {

using namespace runnertest;

PlatformThrowObstacle& Obstacle(ChainScene& s, glm::vec3 at) {
  GameObject& o = s.W().CreateObject("Obstacle");
  o.GetTransform().SetPosition(at);
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.isTrigger = true;
  // With its centre at x 0.6 and z 2 in the first test, the box spans z 1.8 to 2.2, so it is level
  // with Chained2 alone and not with its neighbours at 1 and 3.
  box.size = {0.4f, 1.0f, 0.4f};
  box.center = {0, 0.5f, 0};
  return o.AddComponent<PlatformThrowObstacle>();
}

TEST(PlatformThrowObstacleTest, AChainedPlatformHittingItIsThrownWithTheOnesAhead) {
  ChainScene s;
  std::vector<GameObject*> chain = s.Chain(3);
  RunFor(s.W(), 0.5f);
  s.haptics.Clear();
  PlatformThrowObstacle& obstacle = Obstacle(s, {0.6f, 0, 2});
  RunFor(s.W(), 0.1f);
  // One hit but two platforms thrown: Chained3 goes because it is behind Chained2 in the list, not
  // because it touched the obstacle.
  EXPECT_EQ(obstacle.hits, 1);
  EXPECT_EQ(s.ChainNames(), (std::vector<std::string>{"Player", "Chained1"}));
  for (GameObject* thrown : {chain[1], chain[2]}) EXPECT_EQ(thrown->tag, Tags::Platform) << thrown->name;
  EXPECT_EQ(Count(s.haptics.Played(), engine::HapticPreset::RigidImpact), 2);
}

TEST(PlatformThrowObstacleTest, ThePlayerAndLoosePlatformsPassThrough) {
  ChainScene s;
  GameObject& loose = s.Loose("Loose", {10, 0, 10});
  // Each obstacle sits exactly on its object, so contact is certain and zero hits means it was
  // ignored.
  PlatformThrowObstacle& atPlayer = Obstacle(s, {0, 0, 0});
  PlatformThrowObstacle& atLoose = Obstacle(s, {10, 0, 10});
  RunFor(s.W(), 0.3f);
  EXPECT_EQ(atPlayer.hits, 0);
  EXPECT_EQ(atLoose.hits, 0);
  EXPECT_EQ(s.player->tag, Tags::Player);
  // A throw switches off the manager and the collider, so both still being on shows that none took
  // place.
  EXPECT_TRUE(s.playerManager->IsEnabled());
  EXPECT_TRUE(loose.GetComponentChecked<engine::Collider>().IsEnabled());
  EXPECT_EQ(s.W().FailureCount(), 0u);
}

}  // namespace
