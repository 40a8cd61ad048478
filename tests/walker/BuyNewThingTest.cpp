// Tests of the pay-as-you-stand zone: the step size (a price below 20 still gets paid off), the
// payment rules, the pace, the not-enough sign, the reveal and the progress kept over a restart.
#include <gtest/gtest.h>

#include <vector>

#include "WalkerFixture.h"
#include "walker/BuyNewThing.h"

namespace {

using namespace walkertest;

// Place of the zone and also the point the walker is teleported to, so the two cannot drift apart.
constexpr glm::vec3 kZoneAt{10, 0, 0};

// Puts a single zone named Gate2 into a walker world. The object's name becomes part of the key
// its progress is stored under, IsBoughtGate2, and a second Build on the same store stands for a
// restart.
struct Gate {
  WalkerWorld s;
  Ref<BuyNewThing> zone;

  explicit Gate(float cost) {
    s.extra = [this, cost](World& w) {
      zone = WalkerWorld::Zone(w, "Gate2", kZoneAt).AddComponent<BuyNewThing>();
      zone->cost = cost;
    };
  }
  void Build() { s.Build(); }
  std::string Label() const { return zone->text->text; }
  float Fill() const { return zone->image->fillAmount; }
  bool NotEnoughShown() const { return zone->GetGameObject().Child("Canvas/NotEnough").IsActiveSelf(); }
  bool Revealed() const {
    return zone->GetGameObject().Child(Tags::NewArea).IsActiveSelf() &&
           !zone->GetGameObject().Child("Canvas").IsActiveSelf();
  }
  // Stands the walker in the zone and records the wallet after every frame for `seconds`.
  std::vector<float> StandFor(float seconds) {
    s.Teleport(kZoneAt);
    std::vector<float> wallet;
    // Rounded up, so the walker stands there for at least the time asked for.
    const int frames = static_cast<int>(std::ceil(seconds / kFrame));
    for (int f = 0; f < frames; ++f) {
      s.Frames(1);
      wallet.push_back(s.wallet->money);
    }
    return wallet;
  }
};

// Counts the frames in which the wallet changed, with `before` moving along as the previous value:
// from 7, the readings 7, 6, 6, 5 give 2. Two payments inside one frame would count as one.
int Payments(const std::vector<float>& wallet, float before) {
  int n = 0;
  for (float m : wallet) {
    if (m != before) ++n;
    before = m;
  }
  return n;
}

TEST(BuyNewThingTest, StepIsATwentiethOfTheWholePriceButAtLeastOne) {
  struct Case {
    float cost, step;
  };
  // 250 / 20 is 12.5 and gives 12; 39.9 counts as 39 and gives 1. From 19 down the quotient is 0
  // or negative and is raised to 1, without which the zone would make no progress.
  const Case cases[] = {{20, 1}, {250, 12}, {40, 2}, {39.9f, 1}, {1000, 50}, {19, 1}, {10, 1}, {0.5f, 1}, {-30, 1}};
  for (const Case& c : cases) {
    Gate g(c.cost);
    g.Build();
    EXPECT_EQ(g.zone->PaymentStep(), c.step) << "cost " << c.cost;
  }
}

TEST(BuyNewThingTest, SevenUnitsIntoATwentyGateThenNotEnoughAndKeptOverARestart) {
  Gate g(20);
  g.Build();
  EXPECT_EQ(g.Label(), "20$");
  EXPECT_EQ(g.Fill(), 0.0f);
  // Seven payments of 1 empty the wallet and leave 20 - 7 = 13 on the label, with the bar at 7 /
  // 20 = 0.35. The next attempt finds nothing to pay with and raises the sign.
  g.s.SetMoney(7);
  const std::vector<float> wallet = g.StandFor(2.0f);
  EXPECT_EQ(Payments(wallet, 7), 7) << "seven steps of one";
  EXPECT_EQ(g.s.wallet->money, 0.0f);
  EXPECT_EQ(g.zone->openPart, 7.0f);
  EXPECT_EQ(g.Label(), "13$");
  EXPECT_FLOAT_EQ(g.Fill(), 0.35f);
  EXPECT_TRUE(g.NotEnoughShown());
  // The stored value is the sum paid so far, not a yes or no, which is what lets the next Build
  // resume at 13$.
  EXPECT_EQ(g.s.prefs.GetFloat("IsBoughtGate2"), 7.0f);

  g.Build();
  EXPECT_FLOAT_EQ(g.Fill(), 0.35f);
  EXPECT_EQ(g.Label(), "13$");
  EXPECT_FALSE(g.NotEnoughShown());
  EXPECT_EQ(g.s.failures, "");
}

TEST(BuyNewThingTest, AWalletBelowTheStepPaysAllItHas) {
  struct Case {
    float cost, money;
    const char* label;
  };
  // The step for 250 is 12, but a wallet of 5 pays its 5 and the label reads 245$. Fractions are
  // paid as well, and the label shows them without trailing zeros.
  const Case cases[] = {{20, 0.5f, "19.5$"}, {250, 5, "245$"}, {10, 0.25f, "9.75$"}};
  for (const Case& c : cases) {
    Gate g(c.cost);
    g.Build();
    g.s.SetMoney(c.money);
    const std::vector<float> wallet = g.StandFor(1.0f);
    EXPECT_EQ(Payments(wallet, c.money), 1) << c.cost;
    EXPECT_EQ(g.zone->openPart, c.money);
    EXPECT_EQ(g.Label(), c.label);
    EXPECT_TRUE(g.NotEnoughShown());
  }
}

// A price below 20 used to get a step of 0 and could never be paid off; now it is paid one unit
// at a time, the last step paying only what is left.
TEST(BuyNewThingTest, APriceBelowTwentyIsPaidOffUnitByUnit) {
  struct Case {
    float cost;
    int payments;
  };
  // 2.5 is paid as 1 + 1 + 0.5, hence three payments. For 0.5 the first step of 1 is already cut
  // down to what is left.
  const Case cases[] = {{19, 19}, {10, 10}, {2.5f, 3}, {1, 1}, {0.5f, 1}};
  for (const Case& c : cases) {
    Gate g(c.cost);
    g.Build();
    g.s.SetMoney(100);
    // Allows 0.15 s for each payment, more than the tenth of a second between two of them plus the
    // wait for the next frame, and adds 0.5 s to spare.
    const std::vector<float> wallet = g.StandFor(0.15f * static_cast<float>(c.payments) + 0.5f);
    EXPECT_EQ(Payments(wallet, 100), c.payments) << "cost " << c.cost;
    EXPECT_FLOAT_EQ(g.s.wallet->money, 100 - c.cost);
    EXPECT_EQ(g.zone->openPart, c.cost);
    EXPECT_TRUE(g.Revealed());
    EXPECT_EQ(g.Label(), "0$");
    EXPECT_EQ(g.s.prefs.GetFloat("IsBoughtGate2"), c.cost);
  }
}

TEST(BuyNewThingTest, ABoughtZoneTakesNothingMoreAndStaysBought) {
  Gate g(20);
  g.Build();
  // Ten more than the price. A zone that went on charging would still find money to take, so the
  // unchanged 10 proves that it has stopped.
  g.s.SetMoney(30);
  g.StandFor(3.0f);
  ASSERT_TRUE(g.Revealed());
  EXPECT_EQ(g.s.wallet->money, 10.0f);
  g.StandFor(1.0f);
  EXPECT_EQ(g.s.wallet->money, 10.0f);

  // No flag tells the zone that it is bought: the restored sum of 20 equals the cost, and that
  // reveals the area.
  g.Build();
  EXPECT_TRUE(g.Revealed()) << "restored on creation";
  EXPECT_EQ(g.zone->openPart, 20.0f);
  g.StandFor(1.0f);
  EXPECT_EQ(g.s.wallet->money, 10.0f);
}

TEST(BuyNewThingTest, NoPaymentWhileMovingAndNeverTwoWithinATenthOfASecond) {
  Gate g(250);
  g.Build();
  g.s.SetMoney(1000);
  g.s.Teleport(kZoneAt);
  // The faintest push of the stick counts as walking.
  g.s.stick->SetAxes(0.0001f, 0);
  g.s.RunFor(1.0f);
  EXPECT_EQ(g.s.wallet->money, 1000.0f);

  g.s.stick->SetAxes(0, 0);
  g.s.Teleport(kZoneAt);
  std::vector<double> paidAt;
  float last = g.s.wallet->money;
  // 120 frames are 2 s at 60 frames a second. Even 20 payments of 12 come to 240, so the price of
  // 250 is not reached and no shortened last step can upset the amount checked below.
  for (int f = 0; f < 120; ++f) {
    g.s.Frames(1);
    if (g.s.wallet->money != last) {
      EXPECT_EQ(last - g.s.wallet->money, 12.0f);
      last = g.s.wallet->money;
      paidAt.push_back(g.s.world->time.time);
    }
  }
  // The lower bound catches a zone that pays too slowly or stalls. Gaps above 0.1 s allow no more
  // than about 20 payments in 2 s, and the loop then checks each gap by itself.
  ASSERT_GE(paidAt.size(), 10u);
  EXPECT_LE(paidAt.size(), 20u);
  for (std::size_t i = 1; i < paidAt.size(); ++i) EXPECT_GT(paidAt[i] - paidAt[i - 1], 0.1);
}

TEST(BuyNewThingTest, LeavingHidesTheNotEnoughSignAtOnce) {
  Gate g(20);
  g.Build();
  // No money is given in this test, so the sign comes up without a payment and `openPart` is still
  // 0 at the end.
  g.StandFor(0.5f);
  ASSERT_TRUE(g.NotEnoughShown());
  g.s.Teleport({-10, 0, 0});
  // Two frames are enough, so leaving the area must take the sign down itself instead of waiting
  // for a timer.
  g.s.Frames(2);
  EXPECT_FALSE(g.NotEnoughShown());
  EXPECT_EQ(g.zone->openPart, 0.0f);
}

}  // namespace
