// Tests of the night and day cycle: the timing of dusk, night lighting and dawn, the first lamp,
// the headlight on the leading motor and its move after a merge at night.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Light.h"
#include "tests/economy/CourierScene.h"

namespace {

using namespace couriertest;

// The component that owns the first GeceControl, as the UI manager does in the game.
class CycleStarter : public engine::Component {};

// Reads the light that the cycle dims: the tests expect 1 by day and 0 once dusk is over.
float MainLight(const CourierScene& s) {
  return s.cycle->GetGameObject().GetComponentChecked<engine::Light>().intensity;
}

// Levels count from 1 and the motor's children from 0, so level 2 looks under child 1. Each
// level's child has its own LightRef, and a headlight hangs below it as a child.
engine::Transform& LightRef(const Ref<GameObject>& motor, int level) {
  return motor->GetTransform().GetChild(level - 1).FindChecked("LightRef");
}

// Adds up all four levels, so a headlight left on a level the motor does not show is counted as
// well.
int Headlights(const Ref<GameObject>& motor) {
  int count = 0;
  for (int level = 1; level <= 4; ++level) count += LightRef(motor, level).ChildCount();
  return count;
}

// Distances go to the motors in fleet order, and the list must not be longer than the fleet. The
// leader is chosen by these numbers, so tests set them directly instead of driving the motors.
void SetDistances(CourierScene& s, const std::vector<float>& distances) {
  for (std::size_t i = 0; i < distances.size(); ++i)
    s.Fleet()[i]->GetComponentChecked<engine::PathFollower>().distanceTravelled = distances[i];
}

// The routine is started from a component on another object, not from the cycle itself, which
// matches who owns it in the game.
void StartCycle(CourierScene& s) {
  CycleStarter& starter = s.world->CreateObject("UIManager").AddComponent<CycleStarter>();
  starter.StartRoutine(s.cycle->GeceControl());
}

// Follows one full cycle in time order: 20 s of day, dusk, 0.5 s until the night lighting, 20 s of
// night, dawn and the start of the next dusk. Later parts depend on where the earlier ones left
// the clock.
TEST(GeceGunduzTest, DuskNightAndDawnFollowEachOtherOnTime) {
  CourierScene s;
  s.Build();
  s.PlaceMotors(3);
  SetDistances(s, {10, 40, 25});
  LambControl& lamps = *s.lamps;
  ASSERT_FALSE(lamps.GetGameObject().Child(0).IsActiveSelf()) << "first launch: no lamp yet";
  // The times below are measured from here, in case building the scene has already moved the
  // clock.
  const double t0 = s.world->time.time;
  StartCycle(s);

  // Day hold.
  RunFor(*s.world, 19.9f);
  EXPECT_FALSE(s.cycle->isNight);
  EXPECT_EQ(MainLight(s), 1.0f);

  // Dusk: 100 steps of 0.01, one per wait.
  double duskStart = -1, duskEnd = -1, nightAt = -1;
  // A step is counted whenever the intensity differs from the last frame's. This relies on the
  // light changing at most once per frame; two changes in one frame would count as one.
  int steps = 0;
  float last = MainLight(s);
  // The limit of 30 s ends the loop when night never comes; nightAt then stays -1 and the checks
  // below fail instead of the test hanging.
  while (nightAt < 0 && s.world->time.time - t0 < 30) {
    s.world->Step(kFrame);
    // isNight turns true when dusk begins, before the light has faded, so it marks the start of
    // dusk and the fog colour marks the night lighting.
    if (duskStart < 0 && s.cycle->isNight) duskStart = s.world->time.time - t0;
    if (MainLight(s) != last) {
      ++steps;
      last = MainLight(s);
      duskEnd = s.world->time.time - t0;
    }
    if (s.world->renderSettings.fogColor == LambControl::kNightFog) nightAt = s.world->time.time - t0;
  }
  EXPECT_NEAR(duskStart, 20.0, kFrame + 1e-4);
  EXPECT_EQ(steps, 100);
  // A hundred float steps of 0.01 do not add up to exactly 1, so the end of dusk is compared with
  // a tolerance.
  EXPECT_NEAR(MainLight(s), 0.0f, 1e-4f);
  // The wait is at least half a second, and because waits end on frame boundaries it may be seen
  // up to two frames late.
  EXPECT_GE(nightAt - duskEnd, 0.5 - 1e-4);
  EXPECT_LT(nightAt - duskEnd, 0.5 + 2 * kFrame);
  EXPECT_EQ(s.prefs.GetInt("firstLamb"), 1);
  EXPECT_TRUE(lamps.GetGameObject().Child(0).IsActiveSelf());

  // Night lighting and the headlight on the leader (the second motor, at 40).
  EXPECT_EQ(s.world->renderSettings.skybox, lamps._Night);
  EXPECT_FALSE(s.shadowUI->IsActiveSelf());
  EXPECT_EQ(s.fogGround->GetComponentChecked<engine::SpriteRenderer>().color, LambControl::kNightGroundFog);
  EXPECT_FALSE(s.backgrounds[0]->IsActiveSelf());
  EXPECT_TRUE(s.backgrounds[1]->IsActiveSelf());
  EXPECT_EQ(lamps.GetGameObject().Child(0).Child("Point Light").GetComponentChecked<engine::Light>().intensity, 5.0f);
  // `temp` refers to the motor that carries the headlight.
  EXPECT_EQ(s.cycle->temp, s.Fleet()[1]);
  // Asserted because the light's child is fetched just below and must exist.
  ASSERT_EQ(Headlights(s.Fleet()[1]), 1);
  EXPECT_EQ(Headlights(s.Fleet()[0]) + Headlights(s.Fleet()[2]), 0);
  EXPECT_EQ(LightRef(s.Fleet()[1], 1).GetChild(0).GetGameObject().GetComponentChecked<engine::Light>().intensity, 8.0f);

  // Night hold, then dawn back to exactly 1 and day lighting.
  RunFor(*s.world, 19.9f);
  EXPECT_TRUE(s.cycle->isNight);
  RunFor(*s.world, 0.2f);
  EXPECT_FALSE(s.cycle->isNight);
  RunFor(*s.world, 2.0f);
  EXPECT_FLOAT_EQ(MainLight(s), 1.0f);
  EXPECT_EQ(s.world->renderSettings.fogColor, engine::colors::White);
  EXPECT_EQ(s.world->renderSettings.skybox, lamps._Day);
  EXPECT_TRUE(s.shadowUI->IsActiveSelf());
  EXPECT_TRUE(s.backgrounds[0]->IsActiveSelf());
  EXPECT_FALSE(s.backgrounds[1]->IsActiveSelf());
  EXPECT_TRUE(lamps.GetGameObject().Child(0).IsActiveSelf()) << "lamps stay on by day";
  EXPECT_EQ(lamps.GetGameObject().Child(0).Child("Point Light").GetComponentChecked<engine::Light>().intensity, 1.0f);
  EXPECT_EQ(Headlights(s.Fleet()[1]), 0);
  EXPECT_FALSE(s.cycle->temp.Valid());

  // And the next day hold has begun.
  RunFor(*s.world, 20.5f);
  EXPECT_TRUE(s.cycle->isNight);
  EXPECT_EQ(s.failures, "");
}

TEST(GeceGunduzTest, FirstLampPopsInAtTheEndOfTheFirstDusk) {
  CourierScene s;
  s.Build();
  s.PlaceMotors(1);
  SetDistances(s, {5});
  GameObject& lamp = s.lamps->GetGameObject().Child(0);
  StartCycle(s);
  while (!lamp.IsActiveSelf() && s.world->time.time < 30) s.world->Step(kFrame);
  ASSERT_TRUE(lamp.IsActiveSelf());
  // In the frame in which it appears the lamp has scale 1; 0.6 s later it has settled at 1.14.
  EXPECT_EQ(lamp.GetTransform().GetLocalScale(), glm::vec3(1.0f));
  RunFor(*s.world, 0.6f);
  EXPECT_NEAR(lamp.GetTransform().GetLocalScale().x, 1.14f, 1e-5f);
  EXPECT_NEAR(lamp.GetTransform().GetLocalScale().y, 1.14f, 1e-5f);

  // A restart shows it from the start.
  s.Build();
  // The first dusk has already been reached on this scene, so the lamp must be on right after
  // Build, with no cycle started.
  EXPECT_TRUE(s.lamps->GetGameObject().Child(0).IsActiveSelf());
}

TEST(GeceGunduzTest, LeaderIsTheFirstMotorWithTheLargestDistance) {
  struct Case {
    std::vector<float> distances;
    int leader;
  };
  // With 10, 30, 30, 5 the tie goes to index 1, the first of the two. The last case has a negative
  // distance and a zero, and only 0.5 can lead.
  for (const Case& c : {Case{{10, 30, 30, 5}, 1}, Case{{50, 30}, 0}, Case{{-5, 0, 0.5f}, 2}}) {
    CourierScene s;
    s.Build();
    s.PlaceMotors(static_cast<int>(c.distances.size()));
    SetDistances(s, c.distances);
    s.cycle->MotorLight(8, true);
    EXPECT_EQ(s.cycle->temp, s.Fleet()[c.leader]);
    for (int i = 0; i < s.Fleet().Count(); ++i) EXPECT_EQ(Headlights(s.Fleet()[i]), i == c.leader ? 1 : 0);
  }
}

TEST(GeceGunduzTest, NoMotorAheadKeepsThePreviousCarrier) {
  CourierScene s;
  s.Build();
  s.PlaceMotors(2);
  SetDistances(s, {0, 20});
  s.cycle->MotorLight(8, true);
  // The light is switched off and a frame is run so that the old headlight is gone; the count
  // below can then come only from the second MotorLight call.
  s.cycle->MotorLight(1, false);
  s.world->Step(kFrame);
  SetDistances(s, {0, 0});
  // With both distances at 0 no motor is ahead, so the light must go back to the one that `temp`
  // names, not to the first motor.
  s.cycle->temp = s.Fleet()[1];
  s.cycle->MotorLight(8, true);
  EXPECT_EQ(Headlights(s.Fleet()[1]), 1);
  EXPECT_EQ(Headlights(s.Fleet()[0]), 0);
}

TEST(GeceGunduzTest, MergeAtNightMovesTheHeadlightToTheNewLeader) {
  CourierScene s;
  s.Build();
  s.PlaceMotors(4);
  SetDistances(s, {60, 45, 30, 15});
  // Set by hand so that the merge takes its night path without playing through a whole day and
  // dusk.
  s.cycle->isNight = true;
  s.cycle->MotorLight(8, true);
  // The merge takes this motor out of the fleet, so a reference is kept to check it afterwards.
  const Ref<GameObject> oldLeader = s.Fleet()[0];
  ASSERT_EQ(Headlights(oldLeader), 1);
  s.gman->MergeMotors();
  s.world->Step(kFrame);
  // The merged level-2 motor rides in front now and carries the only headlight.
  ASSERT_EQ(s.Fleet().Count(), 2);
  const Ref<GameObject> merged = s.Fleet()[1];
  EXPECT_EQ(s.cycle->temp, merged);
  // The light must hang below the level 2 child, since that is the level the merged motor now has.
  EXPECT_EQ(LightRef(merged, 2).ChildCount(), 1);
  // One more frame lets the old headlight's removal take effect before it is counted.
  s.world->Step(kFrame);
  ASSERT_TRUE(oldLeader.Valid()) << "merged motors go a second later";
  EXPECT_EQ(Headlights(oldLeader), 0);
  EXPECT_EQ(Headlights(s.Fleet()[0]), 0);
  EXPECT_EQ(s.failures, "");
}

TEST(GeceGunduzTest, MergeByDayChangesNoLight) {
  CourierScene s;
  s.Build();
  s.PlaceMotors(3);
  SetDistances(s, {45, 30, 15});
  // The same merge with isNight still false: three motors become one, no headlight is made and no
  // carrier is set.
  s.gman->MergeMotors();
  RunFor(*s.world, 0.1f);
  ASSERT_EQ(s.Fleet().Count(), 1);
  EXPECT_EQ(Headlights(s.Fleet()[0]), 0);
  EXPECT_FALSE(s.cycle->temp.Valid());
}

TEST(GeceGunduzTest, MergedInNightWithoutACarrierDoesNothing) {
  CourierScene s;
  s.Build();
  s.PlaceMotors(1);
  SetDistances(s, {10});
  // The motor at 10 would qualify as leader, so this shows that MergedInNight moves an existing
  // headlight and does not create the first one.
  s.cycle->MergedInNight();
  EXPECT_EQ(Headlights(s.Fleet()[0]), 0);
  EXPECT_FALSE(s.cycle->temp.Valid());
}

}  // namespace
