// Tests of the upgrade panel: first start, stored levels and prices, the affordability test and
// the four purchases with their refusals.
#include <gtest/gtest.h>

#include <string>

#include "CourierScene.h"

namespace {

using namespace couriertest;

// Builds a new courier scene for each case, clicks or calls the upgrade panel, and reads the
// outcome back from stored preferences, labels and button states. Preferences set before Build act
// as a saved game, because the panel reads them while starting; changes after Build act on a
// running panel. Buttons are numbered from 1: add motor, merge, income, add path. kDimmed is the
// alpha expected where a purchase is not available.
constexpr float kDimmed = 128.0f / 255.0f;

// Reads the alpha of the price background. PriceAlpha reads that of the price text, so a test
// notices when one of the two is left undimmed.
float Alpha(const CourierScene& s, int n) {
  return s.Slot(n).Child("MoneyBg").GetComponentChecked<engine::Image>().color.w;
}
float PriceAlpha(const CourierScene& s, int n) {
  return s.Slot(n).Child("MoneyAmount").GetComponentChecked<engine::Text>().color.w;
}

TEST(UpgradeSystemManagerTest, FirstStartWritesLevelOneAndTheBeginPrices) {
  CourierScene s;
  s.Build();
  const char* levelKeys[] = {Key::Button1_Level, Key::Button2_Level, Key::Button3_Level, Key::Button4_Level};
  const char* moneyKeys[] = {Key::Button1_Money, Key::Button2_Money, Key::Button3_Money, Key::Button4_Money};
  // Entry n - 1 belongs to button n. Later tests build on these starting prices, for example 20
  // for button 2 and 30 for button 3.
  const float prices[] = {10, 20, 30, 100};
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE("button " + std::to_string(n));
    EXPECT_EQ(s.prefs.GetInt(levelKeys[n - 1]), 1);
    EXPECT_EQ(s.prefs.GetFloat(moneyKeys[n - 1]), prices[n - 1]);
    EXPECT_EQ(s.LevelLabel(n), "LVL 1");
    EXPECT_EQ(s.PriceLabel(n), NumberFormat::F0(prices[n - 1]));
    EXPECT_EQ(s.Button(n).ListenerCount(), 1);
    EXPECT_FALSE(s.Button(n).interactable) << "no money yet";
  }
  EXPECT_EQ(s.panel->upgrade3Image->GetGameObject().name, "CustomerImage");
  EXPECT_EQ(s.panel->upgrade4Image->GetGameObject().name, "RoadImage");
  EXPECT_EQ(s.failures, "");
}

// A stored zero counts as missing: button 2 gets level 1 and price 20 written over its zeros.
// Button 1 is given 20 because its starting price is 10, so a reset would show in the label.
TEST(UpgradeSystemManagerTest, StoredLevelsAndPricesAreKeptOnlyWhenNotZero) {
  CourierScene s;
  s.prefs.SetInt(Key::Button1_Level, 3);
  s.prefs.SetFloat(Key::Button1_Money, 20);
  s.prefs.SetInt(Key::Button2_Level, 0);
  s.prefs.SetFloat(Key::Button2_Money, 0);
  s.Build();
  EXPECT_EQ(s.LevelLabel(1), "LVL 3");
  EXPECT_EQ(s.PriceLabel(1), "20");
  EXPECT_EQ(s.prefs.GetInt(Key::Button2_Level), 1);
  EXPECT_EQ(s.prefs.GetFloat(Key::Button2_Money), 20.0f);
}

TEST(UpgradeSystemManagerTest, ButtonCountShowsTheFirstButtonsAndNeverHidesOne) {
  struct Case {
    int count;
    int shown;
  };
  // Counts 1 to 4 switch on that many slots from the left. 0 and 5 lie outside that range and
  // switch on none; 5 is not clamped to 4.
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{0, 0}, Case{5, 0}}) {
    CourierScene s;
    s.Build();
    // With the slots off beforehand, a slot found on was switched on by the call below.
    for (int n = 1; n <= 4; ++n) s.Slot(n).SetActive(false);
    s.panel->upgradeButtonCount = c.count;
    s.panel->SetActiveUpgradeButtons();
    for (int n = 1; n <= 4; ++n)
      EXPECT_EQ(s.Slot(n).IsActiveSelf(), n <= c.shown) << "count " << c.count << " button " << n;
  }
  CourierScene s;
  s.Build();
  // Slot 4 lies beyond the count of 1 and is already on, so this shows that lowering the count
  // does not switch a slot off.
  s.Slot(4).SetActive(true);
  s.panel->upgradeButtonCount = 1;
  s.panel->SetActiveUpgradeButtons();
  EXPECT_TRUE(s.Slot(4).IsActiveSelf());
}

TEST(UpgradeSystemManagerTest, AffordableFromExactlyThePrice) {
  struct Case {
    float money;
    bool affordable;
  };
  // Button 3 costs 30 at level 1. 29.99 must fail although it would round to 30, so the comparison
  // has to use the unrounded amount.
  for (const Case c : {Case{29, false}, Case{29.99f, false}, Case{30, true}, Case{31, true}}) {
    CourierScene s;
    s.Build();
    s.wallet->IncreaseMoneyAndWrite(c.money);
    EXPECT_EQ(s.Button(3).interactable, c.affordable) << c.money;
    EXPECT_FLOAT_EQ(Alpha(s, 3), c.affordable ? 1.0f : kDimmed) << c.money;
    EXPECT_FLOAT_EQ(PriceAlpha(s, 3), c.affordable ? 1.0f : kDimmed) << c.money;
  }
}

TEST(UpgradeSystemManagerTest, EachPurchaseTakesTheOldPriceAndShowsTheNextLevel) {
  struct Case {
    int button;
    float paid;
    const char* price;
  };
  // Each row holds the button, the price paid at level 1 and the label for level 2. Button 2 with
  // 1000 leaves 980 and then asks 27.
  const Case cases[] = {{1, 10, "15"}, {2, 20, "27"}, {3, 30, "39"}, {4, 100, "250"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("button " + std::to_string(c.button));
    CourierScene s;
    s.prefs.SetFloat(Key::Money, 1000);
    // At step 3 an income click is refused, as RefusedClicksChangeNothing shows; step 8 lets all
    // four rows buy.
    s.prefs.SetInt("tutControl", 8);
    s.Build();
    s.PlaceMotors(1);
    s.Button(c.button).Click();
    EXPECT_EQ(s.Money(), 1000 - c.paid);
    EXPECT_EQ(s.wallet->money, 1000 - c.paid);
    EXPECT_EQ(s.PriceLabel(c.button), c.price);
    EXPECT_EQ(s.LevelLabel(c.button), "LVL 2");
    EXPECT_TRUE(s.Button(c.button).interactable) << "still affordable at the new price";
    EXPECT_EQ(s.failures, "");
  }
}

TEST(UpgradeSystemManagerTest, PurchasesCallTheFleet) {
  CourierScene s;
  s.prefs.SetFloat(Key::Money, 1000);
  s.Build();
  s.PlaceMotors(1);
  // Drops pulses recorded so far, so the single one expected below belongs to the click.
  s.haptics.Clear();
  s.Button(1).Click();
  EXPECT_EQ(s.Fleet().Count(), 2);
  ASSERT_EQ(s.haptics.Played().size(), 1u);
  EXPECT_EQ(s.haptics.Played()[0], engine::HapticPreset::RigidImpact);

  s.Button(3).Click();
  EXPECT_TRUE(s.world->Find("Delivery1")) << "income opens the second delivery point";

  // The new motor's level is known from the next frame; the path step re-spaces by level.
  s.world->Step(kFrame);
  s.Button(4).Click();
  EXPECT_EQ(s.prefs.GetInt("whichPath"), 1);
  EXPECT_EQ(s.failures, "");
}

TEST(UpgradeSystemManagerTest, AddMotorAtTheFleetLimitIsDimmedAndRefused) {
  CourierScene s;
  s.prefs.SetFloat(Key::Money, 1000);
  s.Build();
  s.PlaceMotors(s.gman->maxMotor);
  // Tests the buttons again now that the fleet is full. 1000 easily covers the price of 10, so the
  // dimming can only come from the motor limit.
  s.panel->SetUpgradeSystem();
  EXPECT_FALSE(s.Button(1).interactable);
  EXPECT_FLOAT_EQ(Alpha(s, 1), kDimmed);
  // Calling the handler directly leaves the button's interactable flag out of play: the handler
  // itself has to refuse.
  s.panel->OnClickUpgrade1();
  EXPECT_EQ(s.Money(), 1000.0f);
  EXPECT_EQ(s.prefs.GetInt(Key::Button1_Level), 1);
  EXPECT_EQ(s.Fleet().Count(), s.gman->maxMotor);
}

TEST(UpgradeSystemManagerTest, RefusedClicksChangeNothing) {
  struct Case {
    const char* what;
    int button;
    float money;
    int tutorialStep;
    int pathLevel;
  };
  // Each row has one obstacle. The first two have 1000, far above their prices of 30 and 100; the
  // last is one short of 20.
  const Case cases[] = {
      {"income before the tutorial's income step", 3, 1000, 3, 1},
      {"a path beyond the last", 4, 1000, 8, 4},
      {"money below the price", 2, 19, 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CourierScene s;
    s.prefs.SetFloat(Key::Money, c.money);
    s.prefs.SetInt("tutControl", c.tutorialStep);
    s.prefs.SetInt(Key::Button4_Level, c.pathLevel);
    s.Build();
    s.PlaceMotors(1);
    const std::string price = s.PriceLabel(c.button);
    s.Button(c.button).Click();
    EXPECT_EQ(s.Money(), c.money);
    EXPECT_EQ(s.PriceLabel(c.button), price);
    EXPECT_EQ(s.LevelLabel(c.button), "LVL " + std::to_string(c.button == 4 ? c.pathLevel : 1));
    EXPECT_EQ(s.prefs.GetInt("whichPath"), 0);
    EXPECT_FALSE(s.world->Find("Delivery1"));
  }
}

// Level 2 pays the stored 250, leaving 750, and becomes level 3. The table has two entries, so
// there is no third price and 250 stays.
TEST(UpgradeSystemManagerTest, PathPriceFollowsTheTableAndStaysAtItsLastEntry) {
  CourierScene s;
  s.pathPrices = {100, 250};
  s.prefs.SetFloat(Key::Money, 1000);
  s.prefs.SetInt(Key::Button4_Level, 2);
  s.prefs.SetFloat(Key::Button4_Money, 250);
  s.prefs.SetInt("whichPath", 1);
  s.Build();
  s.PlaceMotors(1);
  s.Button(4).Click();
  EXPECT_EQ(s.Money(), 750.0f);
  EXPECT_EQ(s.prefs.GetInt(Key::Button4_Level), 3);
  EXPECT_EQ(s.prefs.GetFloat(Key::Button4_Money), 250.0f);
  EXPECT_EQ(s.LevelLabel(4), "LVL 3");
  EXPECT_EQ(s.PriceLabel(4), "250");
}

TEST(UpgradeSystemManagerTest, ClickReadsThePriceFromItsLabel) {
  struct Case {
    const char* label;
    bool buys;
  };
  // The label decides whether the click buys; what is paid is the stored price.
  for (const Case c :
       {Case{"$20", true}, Case{"2$0$", true}, Case{"21", false}, Case{"2.5k", false}, Case{"", false}}) {
    CourierScene s;
    // Exactly the stored price of button 2, so a purchase leaves 0 whatever the label says.
    s.prefs.SetFloat(Key::Money, 20);
    s.Build();
    // Set after Build, since start-up writes the label itself. Dollar signs are skipped wherever
    // they stand, so "2$0$" reads as 20. "2.5k" must be refused: dropping the suffix would give
    // 2.5, which 20 could pay.
    s.panel->upgrade2MoneyText->text = c.label;
    s.Button(2).Click();
    EXPECT_EQ(s.Money(), c.buys ? 0.0f : 20.0f) << '"' << c.label << '"';
  }
}

}  // namespace
