// Tests of the tap boost: the jump to baseSpeed + 40, the 50-step slow-down, the doubled label,
// the speed effect, the tap hint and the haptic on four taps in five.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "FleetFixtures.h"
#include "platform/Random.h"

namespace {

using namespace fleettest;

struct BoostScene : FleetScene {
  BoostScene() {
    prefs.SetFloat("MPS", 4.2f);
    Build();
    gman->tutCount = 8;
    PlaceFleet({2, 1, 1}, {30, 15, 0});
    counter->AppOpen();
  }
  bool Vfx(int i) { return Fleet()[i]->Child("speedVFX").IsActiveSelf(); }
  float Speed(int i) { return Follower(Fleet()[i]).speed; }
};

TEST(SpeedUpTest, StartUpSetsTheBaseSpeedAndFindsItsReferences) {
  BoostScene s;
  EXPECT_EQ(s.speedUp->baseSpeed, 12.0f);
  EXPECT_EQ(s.speedUp->moneyCounter, s.counter);
  EXPECT_EQ(s.speedUp->tutCont, s.tutorial);
  EXPECT_FALSE(s.speedUp->cnt);
}

TEST(SpeedUpTest, ATapBoostsEveryMotorAndFadesBackOverFiftySteps) {
  BoostScene s;
  s.speedUp->Speeding();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.Speed(i), 52.0f - 0.8f) << i;  // step 0 runs at the tap
    EXPECT_TRUE(s.Vfx(i)) << i;
  }
  EXPECT_TRUE(s.speedUp->cnt);
  EXPECT_EQ(s.MpsLabel(), "$8/s");

  // One step per frame at 60 frames a second: step 10 runs on the tenth frame after the tap.
  for (int f = 0; f < 9; ++f) s.world->Step(kFrame);
  EXPECT_EQ(s.MpsLabel(), "$8/s");
  s.world->Step(kFrame);
  EXPECT_EQ(s.MpsLabel(), "$4/s");
  EXPECT_FALSE(s.speedUp->cnt);

  for (int f = 0; f < 37; ++f) s.world->Step(kFrame);  // through step 47
  EXPECT_TRUE(s.Vfx(0));
  s.world->Step(kFrame);  // step 48
  EXPECT_FALSE(s.Vfx(0));
  s.world->Step(kFrame);  // step 49, the last
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(s.Speed(i), 12.0f, 1e-4f) << i;
  RunFor(*s.world, 0.5f);
  EXPECT_NEAR(s.Speed(0), 12.0f, 1e-4f);
  EXPECT_EQ(s.speedUp->RunningRoutineCount(), 0);
  EXPECT_EQ(s.failures.size(), 0u) << s.Failures();
}

TEST(SpeedUpTest, RepeatedTapsKeepTheBoostAndTheDoubledLabel) {
  BoostScene s;
  for (int tap = 0; tap < 6; ++tap) {
    s.speedUp->Speeding();
    for (int f = 0; f < 5; ++f) {
      s.world->Step(kFrame);
      EXPECT_GE(s.Speed(0), 52.0f - 6 * 0.8f - 1e-4f);
      EXPECT_EQ(s.MpsLabel(), "$8/s");
    }
  }
  EXPECT_EQ(s.speedUp->RunningRoutineCount(), 1);
  for (int f = 0; f < 4; ++f) s.world->Step(kFrame);
  EXPECT_EQ(s.MpsLabel(), "$8/s");
  s.world->Step(kFrame);
  EXPECT_EQ(s.MpsLabel(), "$4/s");
}

TEST(SpeedUpTest, TheFirstTapHidesTheSpeedHint) {
  BoostScene s;
  engine::GameObject& hint = s.tutorial->GetGameObject().Child("TapTapSpeed");
  hint.SetActive(true);
  s.speedUp->Speeding();
  EXPECT_FALSE(hint.IsActiveSelf());
}

TEST(SpeedUpTest, FourTapsInFiveVibrate) {
  BoostScene s;
  s.haptics.Clear();
  int expected = 0;
  for (int tap = 0; tap < 40; ++tap) {
    // The same draw the tap will make.
    engine::Random twin;
    twin.SetState(s.world->random().State());
    if (twin.Range(0, 5) != 4) ++expected;
    s.speedUp->Speeding();
    s.world->Step(kFrame);
  }
  EXPECT_EQ(static_cast<int>(s.haptics.Played().size()), expected);
  EXPECT_LT(expected, 40);
  EXPECT_GT(expected, 20);
  for (engine::HapticPreset p : s.haptics.Played()) EXPECT_EQ(p, engine::HapticPreset::Selection);
}

TEST(SpeedUpTest, AMotorAddedDuringABoostSlowsDownWithTheRest) {
  BoostScene s;
  s.speedUp->Speeding();
  RunFor(*s.world, 0.1f);
  s.gman->AddMotor();
  EXPECT_EQ(s.Speed(3), s.Speed(0));
  RunFor(*s.world, 1.0f);
  EXPECT_NEAR(s.Speed(3), 12.0f, 1e-4f);
  EXPECT_NEAR(s.Speed(0), 12.0f, 1e-4f);
}

// A new player's first merge takes the whole fleet. Made during a slow-down, the new motor rides
// at the pace of the motors it replaces (not the template's, here 0) and slows to the base speed
// with the boost, never past it into reverse.
TEST(SpeedUpTest, AMergeOfTheWholeFleetDuringABoostKeepsThePaceAndEndsAtTheBaseSpeed) {
  FleetScene s;
  s.Build();
  s.gman->tutCount = 8;
  s.PlaceFleet({1, 1, 1}, {30, 15, 0});
  s.speedUp->Speeding();
  RunFor(*s.world, 0.05f);
  const float pace = s.Follower(s.Fleet()[0]).speed;
  s.gman->MergeMotors();
  ASSERT_EQ(s.Fleet().Count(), 1);
  const Ref<GameObject> merged = s.Fleet()[0];
  EXPECT_EQ(s.Follower(merged).speed, pace);
  for (int f = 0; f < 60; ++f) {
    s.world->Step(kFrame);
    EXPECT_GE(s.Follower(merged).speed, 12.0f) << f;
  }
  EXPECT_NEAR(s.Follower(merged).speed, 12.0f, 1e-4f);  // up to the rounding of the 0.8 steps
  EXPECT_EQ(s.Level(merged), 2);
}

// The slow-down brakes a motor down to the base speed and no further; one already at or below it
// is left as it is.
TEST(SpeedUpTest, TheSlowDownNeverTakesAMotorBelowTheBaseSpeed) {
  for (const float joined : {12.0f, 5.0f, 20.0f}) {
    BoostScene s;
    s.speedUp->Speeding();
    RunFor(*s.world, 0.2f);
    s.Follower(s.Fleet()[2]).speed = joined;
    for (int f = 0; f < 60; ++f) {
      s.world->Step(kFrame);
      EXPECT_GE(s.Speed(2), std::min(joined, 12.0f)) << joined << " " << f;
    }
    EXPECT_NEAR(s.Speed(2), std::min(joined, 12.0f) == 5.0f ? 5.0f : 12.0f, 1e-4f) << joined;
    EXPECT_NEAR(s.Speed(0), 12.0f, 1e-4f);
  }
}

TEST(SpeedUpTest, DoublingIsDisplayOnlyAndIncomeOrMergeRearmIt) {
  BoostScene s;  // MPS 4.2, income level 1
  s.speedUp->Speeding();
  EXPECT_EQ(s.MpsLabel(), "$8/s");
  // Adding shows the new, undoubled figure and leaves the flag: taps do not double it again.
  s.gman->AddMotor();
  EXPECT_EQ(s.MpsLabel(), "$6/s");  // 5.6
  EXPECT_TRUE(s.speedUp->cnt);
  s.speedUp->Speeding();
  EXPECT_EQ(s.MpsLabel(), "$6/s");
  // Income clears it: the next tap doubles again.
  s.gman->Income();
  EXPECT_EQ(s.MpsLabel(), "$7/s");  // 7.0
  EXPECT_FALSE(s.speedUp->cnt);
  s.speedUp->Speeding();
  EXPECT_EQ(s.MpsLabel(), "$14/s");
  EXPECT_FLOAT_EQ(s.prefs.GetFloat("MPS"), 7.0f);
}

TEST(SpeedUpTest, Dump) {
  BoostScene s;
  s.speedUp->Speeding();
  nlohmann::json out;
  s.speedUp->Dump(out);
  EXPECT_EQ(out["baseSpeed"], 12.0f);
  EXPECT_EQ(out["cnt"], true);
  EXPECT_EQ(out["motorCount"], 3);
}

}  // namespace
