// Tests of the level purchase zone: the price rising by half (in whole units), level and price kept
// in the store, and the walker's speed on a speed zone, restored at start-up.
#include <gtest/gtest.h>

#include "WalkerFixture.h"
#include "shell/NumberFormat.h"
#include "walker/UpgradeArea.h"

namespace {

using namespace walkertest;

// The constructor only records how to make the zone; nothing exists until Build. This lets a test
// fill the store first, since stored level and price are read at start-up. The recorded function
// holds this object's address, so the object must stay in place until then.
struct Upgrade {
  WalkerWorld s;
  Ref<UpgradeArea> zone;

  Upgrade(float price, const char* tag) {
    s.extra = [this, price, tag](World& w) {
      GameObject& o = WalkerWorld::Zone(w, "Speed", {10, 0, 0});
      o.tag = tag;
      zone = o.AddComponent<UpgradeArea>();
      zone->needMoneyCount = price;
    };
  }
  void Build() { s.Build(); }
  // One attempt, then time for the bar to fill.
  void Buy() {
    zone->SetMoneyToUpgradeArea();
    s.RunFor(1.2f);
  }
};

// Half of the price is cut to a whole number and added: 225 gives 112, so 337; then 168 makes 505
// and 252 makes 757.
TEST(UpgradeAreaTest, EachLevelCostsHalfAsMuchAgainInWholeUnits) {
  Upgrade u(100, Tags::Untagged);
  u.Build();
  u.s.SetMoney(10000);
  const float prices[] = {150, 225, 337, 505, 757};
  float paid = 0, price = 100;
  for (int k = 0; k < 5; ++k) {
    u.Buy();
    // Adds the price before it is raised, as that is what the purchase took: 100 + 150 + 225 + 337
    // + 505 = 1317 in all.
    paid += price;
    price = prices[k];
    EXPECT_EQ(u.zone->needMoneyCount, price);
    // Levels start at 1, so the first purchase, at k = 0, leads to 2.
    EXPECT_EQ(u.zone->level, k + 2);
    EXPECT_EQ(u.zone->textMP->text, NumberFormat::Plain(static_cast<int>(price)) + "$");
    EXPECT_EQ(u.zone->fillImage->fillAmount, 0.0f) << "emptied for the next level";
    EXPECT_FALSE(u.zone->isOpenProcess);
  }
  EXPECT_EQ(u.s.wallet->money, 10000 - paid);
  EXPECT_EQ(u.s.prefs.GetFloat("NeedMoneyCountSpeed"), 757.0f);
  EXPECT_EQ(u.s.prefs.GetInt("LevelSpeed"), 6);
  EXPECT_EQ(u.s.walker->movSpeed, u.s.movSpeed) << "not a speed zone";
  EXPECT_EQ(u.s.failures, "");
}

// Half of 1 cut to a whole number is 0, so the price stays put while the level still rises, and
// two purchases take 2 from the wallet.
TEST(UpgradeAreaTest, APriceOfOneNeverGrows) {
  Upgrade u(1, Tags::Untagged);
  u.Build();
  u.s.SetMoney(10);
  u.Buy();
  u.Buy();
  EXPECT_EQ(u.zone->needMoneyCount, 1.0f);
  EXPECT_EQ(u.zone->level, 3);
  EXPECT_EQ(u.s.wallet->money, 8.0f);
}

// Level 1 adds no speed, so a stored level of 4 adds 3 to the walker's base speed, and buying
// level 5 makes it 4.
TEST(UpgradeAreaTest, SpeedZoneAddsItsStoredLevelsAtStartUpAndOneMorePerPurchase) {
  Upgrade u(30, Tags::UpgradeSpeed);
  u.s.prefs.SetInt("LevelSpeed", 4);
  u.s.prefs.SetFloat("NeedMoneyCountSpeed", 101.5f);
  u.Build();
  EXPECT_EQ(u.zone->level, 4);
  EXPECT_EQ(u.zone->needMoneyCount, 101.5f) << "the stored price replaces the scene's";
  EXPECT_EQ(u.zone->textMP->text, "101$");
  EXPECT_EQ(u.s.walker->movSpeed, u.s.movSpeed + 3);
  u.s.SetMoney(200);
  // Empties the recorder, so the next reading holds only what the purchase played.
  u.s.Haptics();
  u.Buy();
  EXPECT_EQ(u.s.Haptics(), std::vector<std::string>{"Success"});
  EXPECT_EQ(u.s.walker->movSpeed, u.s.movSpeed + 4);
  EXPECT_EQ(u.s.prefs.GetInt("LevelSpeed"), 5);
  // Only the increase is cut to whole units, not the price: half of 101.5 is 50.75, so 50 is added
  // and the .5 stays.
  EXPECT_EQ(u.zone->needMoneyCount, 151.5f);
}

TEST(UpgradeAreaTest, NotEnoughTakesNothingAndBlocksForASecond) {
  Upgrade u(50, Tags::UpgradeSpeed);
  u.Build();
  u.s.SetMoney(49);
  u.s.Haptics();
  u.zone->SetMoneyToUpgradeArea();
  EXPECT_EQ(u.s.Haptics(), std::vector<std::string>{"Failure"});
  GameObject& sign = u.zone->GetGameObject().Child("Canvas/NotEnough");
  EXPECT_TRUE(sign.IsActiveSelf());
  // There is now enough money for the price of 50, yet the attempt must still be refused because
  // the sign from the first one is showing.
  u.s.SetMoney(60);
  u.zone->SetMoneyToUpgradeArea();
  EXPECT_EQ(u.s.wallet->money, 60.0f);
  // Just over a second, after which the sign is hidden. Level and speed are checked here too, so a
  // delayed purchase would also be noticed.
  u.s.RunFor(1.05f);
  EXPECT_FALSE(sign.IsActiveSelf());
  EXPECT_EQ(u.zone->level, 1);
  EXPECT_EQ(u.s.walker->movSpeed, u.s.movSpeed);
}

}  // namespace
