// Tests of the one-shot purchase zone: success with exactly enough, the fill animation and the
// reveal kept for good, the not-enough second, and attempts ignored while one is busy.
#include <gtest/gtest.h>

#include "WalkerFixture.h"
#include "walker/BuyNewArea.h"

namespace {

using namespace walkertest;

struct Park {
  WalkerWorld s;
  Ref<BuyNewArea> zone;

  explicit Park(float price) {
    // Runs again on each Build and makes `zone` refer to the new object. The callback holds
    // `this`, so a Park must not be copied or moved once it is constructed.
    s.extra = [this, price](World& w) {
      zone = WalkerWorld::Zone(w, "Park", {10, 0, 0}).AddComponent<BuyNewArea>();
      zone->needMoneyCount = price;
    };
  }
  void Build() { s.Build(); }
  GameObject& Child(const char* path) const { return zone->GetGameObject().Child(path); }
  // Both halves count: the new area is up and the price canvas is gone.
  bool Revealed() const { return Child(Tags::NewArea).IsActiveSelf() && !Child("Canvas").IsActiveSelf(); }
  bool TriggerOn() const { return zone->GetGameObject().GetComponentChecked<engine::BoxCollider>().IsEnabled(); }
};

TEST(BuyNewAreaTest, LabelShowsTheWholePartOfThePrice) {
  // The fraction is cut off, not rounded: 150.75 shows as 150 and not 151.
  Park p(150.75f);
  p.Build();
  EXPECT_EQ(p.zone->textMP->text, "150$");
  EXPECT_EQ(p.zone->idleMoneyManager.Get(), p.s.carrier.Get());
}

TEST(BuyNewAreaTest, ExactlyEnoughMoneyBuysItForGood) {
  Park p(40);
  p.Build();
  // Exactly the price, so a strict comparison in the zone would fail this test.
  p.s.SetMoney(40);
  // Drops what was recorded up to here, so the list compared below holds the purchase's feedback
  // alone.
  p.s.Haptics();
  p.zone->UnlockNewArea();
  // The price leaves the wallet and the store within the call, before the bar has begun to fill.
  EXPECT_EQ(p.s.wallet->money, 0.0f);
  EXPECT_EQ(p.s.prefs.GetFloat(Key::Money), 0.0f);
  EXPECT_EQ(p.s.Haptics(), std::vector<std::string>{"Success"});
  EXPECT_NE(p.s.world->Find("MoneyBurst(Clone)"), nullptr) << "the walker's money burst";
  EXPECT_TRUE(p.zone->isOpenProcess);

  // The bar rises about one frame time per frame, so it is full after about a second.
  p.s.RunFor(0.5f);
  EXPECT_GT(p.zone->fillImage->fillAmount, 0.4f);
  EXPECT_LT(p.zone->fillImage->fillAmount, 0.6f);
  // Paid but not yet bought: the flag, the stored key and the reveal wait for a full bar. Until
  // then `isOpenProcess` marks the zone as busy.
  EXPECT_EQ(p.zone->isBought, 0);
  p.s.RunFor(0.6f);
  EXPECT_EQ(p.zone->fillImage->fillAmount, 1.0f);
  EXPECT_EQ(p.zone->isBought, 1);
  EXPECT_FALSE(p.zone->isOpenProcess);
  EXPECT_EQ(p.s.prefs.GetInt("IsBoughtPark"), 1);
  EXPECT_TRUE(p.Revealed());
  EXPECT_FALSE(p.TriggerOn());

  // Rebuilding on the same store acts as a restart. The stored 1 must bring back the revealed area
  // and the disabled trigger straight away, with no second fill.
  p.Build();
  EXPECT_EQ(p.zone->isBought, 1);
  EXPECT_TRUE(p.Revealed());
  EXPECT_FALSE(p.TriggerOn());
  EXPECT_EQ(p.s.failures, "");
}

TEST(BuyNewAreaTest, AnAttemptDuringTheFillIsIgnored) {
  Park p(40);
  p.Build();
  // Enough for two purchases, so only the busy state can stop the second: 100 - 40 leaves 60,
  // while another payment would leave 20.
  p.s.SetMoney(100);
  p.zone->UnlockNewArea();
  p.s.RunFor(0.3f);
  p.zone->UnlockNewArea();
  EXPECT_EQ(p.s.wallet->money, 60.0f);
  p.s.RunFor(1.0f);
  EXPECT_EQ(p.zone->isBought, 1);
  EXPECT_EQ(p.s.wallet->money, 60.0f);
}

TEST(BuyNewAreaTest, NotEnoughShowsTheSignForASecondAndTakesNothing) {
  Park p(40);
  p.Build();
  p.s.SetMoney(39);
  p.s.Haptics();
  p.zone->UnlockNewArea();
  EXPECT_EQ(p.s.Haptics(), std::vector<std::string>{"Failure"});
  EXPECT_TRUE(p.Child("Canvas/NotEnough").IsActiveSelf());
  p.s.RunFor(0.5f);
  // Now the money would suffice, so the refusal that follows can come only from the sign still
  // being shown.
  p.s.SetMoney(100);
  p.zone->UnlockNewArea();
  EXPECT_EQ(p.s.wallet->money, 100.0f) << "busy with the sign";
  // Together with the first 0.5 s this makes 1.05 s, just past the second for which the sign
  // stays.
  p.s.RunFor(0.55f);
  EXPECT_FALSE(p.Child("Canvas/NotEnough").IsActiveSelf());
  EXPECT_FALSE(p.zone->isOpenProcess);
  EXPECT_EQ(p.zone->isBought, 0);
  p.zone->UnlockNewArea();
  EXPECT_EQ(p.s.wallet->money, 60.0f) << "the next attempt goes through";
}

}  // namespace
