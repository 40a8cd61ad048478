// Tests of the money thrower: ten pickups per throw, landing in the strip ahead of it, one throw
// per three seconds, and one catch-up throw after a long frame.
#include <gtest/gtest.h>

#include <cmath>

#include "WalkerFixture.h"
#include "walker/MoneyThrower.h"

namespace {

using namespace walkertest;

// Builds the whole scene in its constructor, so a test starts with one frame already run and the
// thrower at x 3, z 20.
struct Thrower {
  WalkerWorld s;
  Ref<MoneyThrower> thrower;
  Thrower() {
    // Has to be set before Build, which places the walker from this value.
    s.walkerAt = {0, JoystickControl::kWalkHeight, -40};  // out of the way: it would collect them
    s.extra = [this](World& w) {
      GameObject& pickup = w.CreateTemplate("MoneyPickup");
      pickup.tag = Tags::Money;
      GameObject& o = w.CreateObject("Thrower");
      o.GetTransform().SetPosition({3, 1, 20});
      thrower = o.AddComponent<MoneyThrower>();
      thrower->money = pickup;
    };
    s.Build();
  }
  // Counts by tag. The template carries the same tag, so the exact counts of 10 in the tests rely
  // on the search leaving templates out.
  int Pickups() const { return s.world->FindGameObjectsWithTag(Tags::Money).Count(); }
};

// Runs 600 frames, or 10 s, and notes the time whenever the count changes. Throws come just after
// 3, 6 and 9 s, so exactly three fit.
TEST(MoneyThrowerTest, FirstThrowOnceThreeSecondsHavePassedThenEveryThree) {
  Thrower t;
  std::vector<double> throws;
  int last = t.Pickups();
  for (int f = 0; f < 60 * 10; ++f) {
    t.s.Frames(1);
    const int now = t.Pickups();
    if (now != last) {
      EXPECT_EQ(now - last, 10);
      throws.push_back(t.s.world->time.time);
      last = now;
    }
  }
  ASSERT_EQ(throws.size(), 3u);
  EXPECT_GT(throws[0], 3.0);
  // The wait must be strictly exceeded, and a throw can only happen on a frame, hence the upper
  // bound of two frames.
  EXPECT_LT(throws[0], 3.0 + 2 * kFrame);
  for (std::size_t i = 1; i < throws.size(); ++i) {
    EXPECT_GT(throws[i] - throws[i - 1], 3.0);
    EXPECT_LT(throws[i] - throws[i - 1], 3.0 + 2 * kFrame);
  }
}

TEST(MoneyThrowerTest, PickupsLandInTheStripAheadOfTheThrower) {
  Thrower t;
  // Just past the first throw, while the pickups are still on their way. The later run ends near
  // 4.15 s, before a second throw could add more.
  t.s.RunFor(3.1f);
  const auto pickups = t.s.world->FindGameObjectsWithTag(Tags::Money);
  ASSERT_EQ(pickups.Count(), 10);
  for (GameObject* p : pickups) {
    const float yaw = p->GetTransform().GetEulerAngles().y;
    EXPECT_TRUE(std::abs(yaw) < 1e-3f || std::abs(yaw - 90) < 1e-3f) << yaw;
    EXPECT_EQ(p->GetTransform().GetParent(), nullptr);
  }
  t.s.RunFor(1.05f);
  for (GameObject* p : pickups) {
    // Measured from the thrower at x 3, z 20: x may run from -2 to 8 and z from 8 to 11, so ahead
    // means towards lower z.
    const glm::vec3 at = p->GetTransform().GetPosition();
    EXPECT_NEAR(at.y, 0.47f, 1e-5f);
    EXPECT_LE(std::abs(at.x - 3), 5.0f + 1e-4f);
    EXPECT_GE(20 - at.z, 9.0f - 1e-4f);
    EXPECT_LE(20 - at.z, 12.0f + 1e-4f);
  }
  EXPECT_EQ(t.s.failures, "");
}

// A 10 s step covers three full waits but must give only ten pickups. The normal frame after it
// adds none, so the leftover time is not paid out later either.
TEST(MoneyThrowerTest, ALongFrameCatchesUpWithOneThrowNotThree) {
  Thrower t;
  t.s.world->Step(10.0f);
  EXPECT_EQ(t.Pickups(), 10);
  t.s.Frames(1);
  EXPECT_EQ(t.Pickups(), 10);
}

}  // namespace
