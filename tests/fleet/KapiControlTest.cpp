// Tests of the depot door: it opens for the convoy's leader, closes behind its last motor, and
// ignores the motors in between and anything not tagged "Motor".
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FleetFixtures.h"
#include "fleet/KapiControl.h"

namespace {

using namespace fleettest;

struct DoorScene : FleetScene {
  Ref<KapiControl> kapi;
  Ref<GameObject> door;

  explicit DoorScene(const std::vector<int>& levels) {
    Build();
    gman->tutCount = 8;
    world->BuildContent([this](World& w) {
      GameObject& trigger = w.CreateObject("DepotTrigger");
      auto& volume = trigger.AddComponent<engine::BoxCollider>();
      volume.isTrigger = true;
      GameObject& d = w.CreateObject("DepoKapi", &trigger.GetTransform());
      d.GetTransform().SetLocalScale(glm::vec3(1.0f, 1.0f, KapiControl::kClosedZ));
      door = d;
      kapi = trigger.AddComponent<KapiControl>();
    });
    std::vector<float> distances;
    for (std::size_t i = 0; i < levels.size(); ++i) distances.push_back(100.0f - 15.0f * static_cast<float>(i));
    PlaceFleet(levels, distances);
  }
  float DoorZ() { return door->GetTransform().GetLocalScale().z; }
  engine::Collider& Body(int i) { return Fleet()[i]->GetComponentChecked<engine::BoxCollider>(); }
  void Enter(int i) {
    kapi->OnTriggerEnter(Body(i));
    RunFor(*world, 0.3f);
  }
  void Leave(int i) {
    kapi->OnTriggerExit(Body(i));
    RunFor(*world, 0.3f);
  }
};

TEST(KapiControlTest, ASingleMotorOpensTheDoorAndClosesItBehindItself) {
  DoorScene s({1});
  EXPECT_EQ(s.kapi->gman, s.gman);
  s.Enter(0);
  EXPECT_FLOAT_EQ(s.DoorZ(), KapiControl::kOpenZ);
  s.Leave(0);
  EXPECT_FLOAT_EQ(s.DoorZ(), KapiControl::kClosedZ);
  EXPECT_TRUE(s.gman->motorOrder.empty());
}

TEST(KapiControlTest, TheLeaderOpensTheTailClosesAndTheMiddleChangesNothing) {
  // Level order: the level-3 motor (fleet index 1) leads, the level-1 motor (index 2) is last.
  DoorScene s({2, 3, 1});
  s.Enter(0);
  EXPECT_FLOAT_EQ(s.DoorZ(), KapiControl::kClosedZ);
  s.Enter(2);
  EXPECT_FLOAT_EQ(s.DoorZ(), KapiControl::kClosedZ);
  s.Enter(1);
  EXPECT_FLOAT_EQ(s.DoorZ(), KapiControl::kOpenZ);
  s.Leave(1);
  s.Leave(0);
  EXPECT_FLOAT_EQ(s.DoorZ(), KapiControl::kOpenZ);
  s.Leave(2);
  EXPECT_FLOAT_EQ(s.DoorZ(), KapiControl::kClosedZ);
  EXPECT_TRUE(s.gman->motorOrder.empty());
}

TEST(KapiControlTest, CollidersNotTaggedMotorAreIgnored) {
  DoorScene s({1});
  // The level model's own collider is not the motor root.
  engine::Collider& model = s.Fleet()[0]->Child(0).GetComponentChecked<engine::BoxCollider>();
  s.kapi->OnTriggerEnter(model);
  RunFor(*s.world, 0.3f);
  EXPECT_FLOAT_EQ(s.DoorZ(), KapiControl::kClosedZ);
  EXPECT_TRUE(s.gman->motorOrder.empty());
}

TEST(KapiControlTest, ADrivingMotorOpensTheDoorThroughTheTriggers) {
  DoorScene s({1});
  // Park the depot volume on the road ahead of the motor and let it drive through.
  const engine::VertexPath& road = s.Road(0).Path();
  s.kapi->GetTransform().SetPosition(road.GetPointAtDistance(110.0f));
  s.Follower(s.Fleet()[0]).speed = 12.0f;
  bool opened = false;
  for (int f = 0; f < 120; ++f) {
    s.world->Step(kFrame);
    opened = opened || s.DoorZ() < 50.0f;
  }
  EXPECT_TRUE(opened);
  EXPECT_FLOAT_EQ(s.DoorZ(), KapiControl::kClosedZ);
  EXPECT_EQ(s.failures.size(), 0u) << s.Failures();
}

TEST(KapiControlTest, DumpShowsTheDoorScale) {
  DoorScene s({1});
  nlohmann::json out;
  s.kapi->Dump(out);
  EXPECT_EQ(out["doorZ"], KapiControl::kClosedZ);
}

}  // namespace
