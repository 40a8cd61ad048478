// Tests of the wallet: loading and the label format, money steps and their timing, negative
// amounts, and the save on the success event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CourierScene.h"
#include "shell/NumberFormat.h"
#include "shell/UIManager.h"

namespace {

using namespace couriertest;

// With no saved key the wallet stores 0 but leaves the label alone, whereas a saved 0 is written
// out as "0" in the next test.
TEST(MoneyManagerTest, FirstRunStoresZeroAndKeepsTheSceneLabel) {
  CourierScene s;
  s.Build();
  ASSERT_TRUE(s.prefs.HasKey(Key::Money));
  EXPECT_EQ(s.prefs.GetFloat(Key::Money), 0.0f);
  EXPECT_EQ(s.wallet->money, 0.0f);
  EXPECT_EQ(s.WalletLabel(), "-");
  RunFor(*s.world, 0.5f);
  EXPECT_EQ(s.failures, "");
}

TEST(MoneyManagerTest, SavedAmountIsLoadedAndLabelled) {
  struct Case {
    float saved;
    const char* label;
  };
  // The amount itself, not its rounded text, decides the short form: 999.6 gives "1000" while 1000
  // gives "1.0k". Halves round away from zero, so 15.25 becomes "15.3k" and -3.5 becomes "-4".
  const Case cases[] = {{0, "0"},       {522.6f, "523"}, {999.4f, "999"},  {999.6f, "1000"},
                        {1000, "1.0k"}, {1234, "1.2k"},  {15250, "15.3k"}, {-3.5f, "-4"}};
  for (const Case& c : cases) {
    CourierScene s;
    s.prefs.SetFloat(Key::Money, c.saved);
    s.Build();
    EXPECT_EQ(s.wallet->money, c.saved);
    EXPECT_EQ(s.WalletLabel(), c.label) << "saved " << c.saved;
  }
}

TEST(MoneyManagerTest, CreateMoneyAddsOneStepNowAndOneEveryHalfSecond) {
  CourierScene s;
  s.prefs.SetFloat(Key::Money, 40);
  s.Build();
  const double calledAt = s.world->time.time;
  s.wallet->CreateMoney(3, true);
  EXPECT_EQ(s.Control(), 1);
  EXPECT_EQ(s.wallet->money, 40.0f) << "no step runs within the call";

  std::vector<double> stepTimes;
  float last = 40;
  for (int f = 0; f < 120; ++f) {
    s.world->Step(kFrame);
    // Watching the amount after each frame gives one time per step; a missing or extra step shows
    // up in the size check.
    if (s.wallet->money != last) {
      last = s.wallet->money;
      stepTimes.push_back(s.world->time.time - calledAt);
      EXPECT_EQ(s.Money(), last) << "each step is saved at once";
      EXPECT_EQ(s.Control(), 0);
      EXPECT_EQ(s.WalletLabel(), NumberFormat::F0(last));
    }
  }
  ASSERT_EQ(stepTimes.size(), 3u);
  EXPECT_NEAR(stepTimes[0], kFrame, 1e-4) << "the first step comes on the next frame";
  // A step runs on the first frame at or after its time, so it may be up to a frame late; the
  // small margin below absorbs rounding.
  EXPECT_GE(stepTimes[1], 0.5 - 1e-4);
  EXPECT_LT(stepTimes[1], 0.5 + kFrame);
  EXPECT_GE(stepTimes[2], 1.0 - 1e-4);
  EXPECT_LT(stepTimes[2], 1.0 + kFrame);
  EXPECT_EQ(s.wallet->money, 40.0f + 3 * s.wallet->moneyObjectValue);
}

// The call sets the animation to 1 and a step would reset it. With a count of 0 no step comes, so
// it stays at 1.
TEST(MoneyManagerTest, CreateMoneyOfNothingLeavesTheAnimationRunning) {
  CourierScene s;
  s.Build();
  s.wallet->CreateMoney(0, true);
  RunFor(*s.world, 1.0f);
  EXPECT_EQ(s.Control(), 1);
  EXPECT_EQ(s.wallet->money, 0.0f);
}

TEST(MoneyManagerTest, PositionFormAddsStepsWithoutTouchingTheAnimation) {
  CourierScene s;
  s.Build();
  // Two steps of 7 make 14. The second comes after about 0.5 s, inside the 0.6 s run.
  s.wallet->moneyObjectValue = 7;
  s.wallet->CreateMoney(2, true, glm::vec3(3.0f, 0.0f, 1.0f));
  EXPECT_EQ(s.Control(), 0);
  RunFor(*s.world, 0.6f);
  EXPECT_EQ(s.wallet->money, 14.0f);
  EXPECT_EQ(s.Money(), 14.0f);
}

TEST(MoneyManagerTest, NegativeAmountLowersLabelAndStoreAndRetestsTheButtons) {
  CourierScene s;
  s.prefs.SetFloat(Key::Money, 12);
  s.Build();
  s.PlaceMotors(1);
  ASSERT_TRUE(s.Button(1).interactable) << "12 buys the first motor at 10";
  // 12 - 5 = 7 is below the price of 10, so the button must switch off within this call, without a
  // frame in between.
  s.wallet->IncreaseMoneyAndWrite(-5);
  EXPECT_EQ(s.wallet->money, 7.0f);
  EXPECT_EQ(s.Money(), 7.0f);
  EXPECT_EQ(s.WalletLabel(), "7");
  EXPECT_FALSE(s.Button(1).interactable);
  // Nothing bounds the amount.
  s.wallet->IncreaseMoneyAndWrite(-20);
  EXPECT_EQ(s.Money(), -13.0f);
  EXPECT_EQ(s.WalletLabel(), "-13");
}

TEST(MoneyManagerTest, SuccessEventSavesTheAmount) {
  CourierScene s;
  s.Build();
  // Setting the field directly leaves the store behind, so only the event can bring 77 into it.
  s.wallet->money = 77;
  UIManager::OnSuccess.Raise();
  EXPECT_EQ(s.Money(), 77.0f);
}

TEST(MoneyManagerTest, PendingStepsEndWithTheWallet) {
  CourierScene s;
  s.Build();
  s.wallet->CreateMoney(3, true);
  s.world->Step(kFrame);
  ASSERT_EQ(s.Money(), 5.0f);
  s.world->Destroy(s.wallet->GetGameObject());
  // The two remaining steps were due at about 0.5 s and 1.0 s and would have raised the store to
  // 15.
  RunFor(*s.world, 1.5f);
  EXPECT_EQ(s.Money(), 5.0f);
}

}  // namespace
