// Tests of the scene's purchase trigger: one attempt per arrival of the walker on the zone.
#include <gtest/gtest.h>

#include "WalkerFixture.h"
#include "walker/BuyNewArea.h"
#include "walker/UpgradeArea.h"
#include "walker/ZonePurchaseTrigger.h"

namespace {

using namespace walkertest;

TEST(ZonePurchaseTriggerTest, EachArrivalIsOneAttempt) {
  WalkerWorld s;
  Ref<UpgradeArea> upgrade;
  Ref<ZonePurchaseTrigger> trigger;
  // The lambda fills both Refs by reference, so they can be used only once the world has been
  // built.
  s.extra = [&](World& w) {
    GameObject& zone = WalkerWorld::Zone(w, "Speed", {10, 0, 0});
    upgrade = zone.AddComponent<UpgradeArea>();
    // The first purchase costs 10 and the next 15, so the wallet ends at 100 - 10 - 15 = 75.
    upgrade->needMoneyCount = 10;
    trigger = zone.AddComponent<ZonePurchaseTrigger>();
  };
  s.Build();
  s.SetMoney(100);
  s.Teleport({10, 0, 0});
  // Three seconds is well beyond one fill of the bar, so a repeated attempt while standing still
  // would show up here.
  s.RunFor(3);
  EXPECT_EQ(trigger->attempts, 1) << "standing there is not arriving again";
  EXPECT_EQ(upgrade->level, 2);
  // The walker has to be seen outside the zone for a frame or more, or the second teleport would
  // not count as a new arrival.
  s.Teleport({-10, 0, 0});
  s.Frames(2);
  s.Teleport({10, 0, 0});
  s.RunFor(1.5f);
  EXPECT_EQ(trigger->attempts, 2);
  EXPECT_EQ(upgrade->level, 3);
  EXPECT_EQ(s.wallet->money, 100.0f - 10 - 15);
  EXPECT_EQ(s.failures, "");
}

TEST(ZonePurchaseTriggerTest, ABoughtAreaIsNotTriedAgain) {
  WalkerWorld s;
  Ref<BuyNewArea> area;
  Ref<ZonePurchaseTrigger> trigger;
  s.extra = [&](World& w) {
    GameObject& zone = WalkerWorld::Zone(w, "Park", {10, 0, 0});
    area = zone.AddComponent<BuyNewArea>();
    area->needMoneyCount = 10;
    trigger = zone.AddComponent<ZonePurchaseTrigger>();
  };
  s.Build();
  s.SetMoney(100);
  s.Teleport({10, 0, 0});
  s.RunFor(1.5f);
  ASSERT_EQ(area->isBought, 1);
  s.Teleport({-10, 0, 0});
  s.Frames(2);
  s.Teleport({10, 0, 0});
  s.RunFor(0.5f);
  EXPECT_EQ(trigger->attempts, 1) << "the bought area's trigger is off";
  // Only the first visit is charged: 100 - 10 = 90.
  EXPECT_EQ(s.wallet->money, 90.0f);
}

TEST(ZonePurchaseTriggerTest, NothingToBuyFailsByName) {
  WalkerWorld s;
  // The zone carries the trigger but nothing it could buy; the error is expected in the world's
  // failure log, not as an exception reaching the test.
  s.extra = [](World& w) { WalkerWorld::Zone(w, "Empty", {10, 0, 0}).AddComponent<ZonePurchaseTrigger>(); };
  s.Build();
  s.Teleport({10, 0, 0});
  s.Frames(2);
  EXPECT_NE(s.failures.find("\"Empty\" has no BuyNewArea or UpgradeArea"), std::string::npos) << s.failures;
}

}  // namespace
