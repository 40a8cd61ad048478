// Tests of the tutorial steps: loading, the action table, the purchase hints shown while play is
// on, and the step after a restart.
#include <gtest/gtest.h>

#include <string>

#include "tests/economy/CourierScene.h"

namespace {

using namespace couriertest;

// Sentinel in the store: a step that is not saved leaves it in place.
constexpr int kUnsaved = 99;

// No step is stored before Build, so start-up itself has to create the key. The hint stays down
// until Tutorial() is called, and showing it leaves the step at 0.
TEST(TutorialControlTest, FirstRunStartsAtZeroAndShowsTheSpeedHint) {
  CourierScene s(true);
  s.Build();
  // Checked before the value is read, because a read of 0 could also be the default for a missing
  // key.
  ASSERT_TRUE(s.prefs.HasKey("tutControl"));
  EXPECT_EQ(s.prefs.GetInt("tutControl"), 0);
  EXPECT_EQ(s.gman->tutCount, 0);
  EXPECT_FALSE(s.TutorialHint("TapTapSpeed").IsActiveSelf());
  s.tutorial->Tutorial();
  EXPECT_TRUE(s.TutorialHint("TapTapSpeed").IsActiveSelf());
  EXPECT_EQ(s.gman->tutCount, 0);
}

TEST(TutorialControlTest, SavedStepIsLoadedIntoTheFleetManager) {
  CourierScene s(true);
  // Set before Build, since the step is loaded while the scene is built. Tutorial() is not called
  // here: at step 4 it would move the count on to 5 and hide whether 4 was loaded.
  s.prefs.SetInt("tutControl", 4);
  s.Build();
  EXPECT_EQ(s.gman->tutCount, 4);
}

TEST(TutorialControlTest, EachStepRunsItsAction) {
  struct Case {
    int step;
    int next;
    // True when the call must write the new step to the store; otherwise the sentinel has to
    // survive.
    bool saved;
    int button;  // 0: a hint of the tutorial's own object
    const char* hint;
    // Visibility of `hint` after the call. The purchase steps take their hint down, while steps 0
    // and 7 put one of the tutorial's own up.
    bool shownAfter;
  };
  // Moving on and saving are separate. Steps 2 and 4 advance without a save, so a restart falls
  // back to the last stored step, while 3, 5 and 7 advance and save. Steps 1, 6, 8 and 12 change
  // nothing; 12 stands for a count past the last action.
  const Case cases[] = {
      {0, 0, false, 0, "TapTapSpeed", true},
      {1, 1, false, 0, nullptr, false},
      {2, 3, false, 1, "TapTapAdd", false},
      {3, 4, true, 2, "TapTapMerge", false},
      {4, 5, false, 3, "TapTapIncomeAddPath", false},
      {5, 6, true, 4, "TapTapAddPath", false},
      {6, 6, false, 0, nullptr, false},
      {7, 8, true, 0, "TutSlideCamera", true},
      {8, 8, false, 0, nullptr, false},
      {12, 12, false, 0, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    CourierScene s(true);
    s.Build();
    // Both values are set after Build, which loads the step from the store and would overwrite
    // them. Live step and stored step differ on purpose here.
    s.prefs.SetInt("tutControl", kUnsaved);
    s.gman->tutCount = c.step;
    // Every purchase hint up, the tutorial's own hints down, so the case shows what it changed.
    const char* purchaseHints[] = {"TapTapAdd", "TapTapMerge", "TapTapIncomeAddPath", "TapTapAddPath"};
    for (int n = 1; n <= 4; ++n) s.Hint(n, purchaseHints[n - 1]).SetActive(true);
    s.tutorial->Tutorial();
    EXPECT_EQ(s.gman->tutCount, c.next);
    EXPECT_EQ(s.prefs.GetInt("tutControl"), c.saved ? c.next : kUnsaved);
    for (int n = 1; n <= 4; ++n) {
      // With button 0 no n from 1 to 4 matches, so all four purchase hints must still be up after
      // the call.
      const bool changed = c.button == n;
      EXPECT_EQ(s.Hint(n, purchaseHints[n - 1]).IsActiveSelf(), changed ? c.shownAfter : true) << purchaseHints[n - 1];
    }
    for (const char* own : {"TapTapSpeed", "TutSlideCamera"}) {
      // The null test has to come before the std::string is built, as constructing one from a null
      // pointer is undefined. In rows without a hint both overlays are expected to stay down.
      const bool changed = c.button == 0 && c.hint && std::string(c.hint) == own;
      EXPECT_EQ(s.TutorialHint(own).IsActiveSelf(), changed && c.shownAfter) << own;
    }
  }
}

TEST(TutorialControlTest, SlideHintCloses3AndAHalfSecondsLater) {
  CourierScene s(true);
  s.Build();
  s.gman->tutCount = 7;
  s.tutorial->Tutorial();
  // The two runs add up to 3.4 s and 3.6 s, leaving 0.1 s on either side of the 3.5 s limit for
  // the length of a frame.
  RunFor(*s.world, 3.4f);
  EXPECT_TRUE(s.TutorialHint("TutSlideCamera").IsActiveSelf());
  RunFor(*s.world, 0.2f);
  EXPECT_FALSE(s.TutorialHint("TutSlideCamera").IsActiveSelf());
}

TEST(TutorialControlTest, PurchaseHintShowsAtItsStepWhenAffordableDuringPlay) {
  // Prices: 10, 20, 30 and 100.
  struct Case {
    int step;
    float money;
    bool playing;
    // The one button whose hint may be up after the frame.
    int shownButton;  // 0: none
  };
  // Each price is tried with the exact amount and, for steps 0, 3 and 5, with one unit less: 10
  // shows the hint of button 1 and 9 does not, so the comparison includes equality. Steps 0 and 1
  // share button 1. Steps 2, 6 and 8 show nothing even with 1000.
  const Case cases[] = {
      {0, 1000, false, 0}, {0, 10, true, 1}, {0, 9, true, 0},    {1, 10, true, 1},
      {2, 1000, true, 0},  {3, 20, true, 2}, {3, 19, true, 0},   {4, 30, true, 3},
      {5, 100, true, 4},   {5, 99, true, 0}, {6, 1000, true, 0}, {8, 1000, true, 0},
  };
  const char* hints[] = {"TapTapAdd", "TapTapMerge", "TapTapIncomeAddPath", "TapTapAddPath"};
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step) + " money " + std::to_string(c.money));
    CourierScene s(true);
    s.Build();
    s.gman->tutCount = c.step;
    s.gman->isGameActive = c.playing;
    // Money goes straight into the store after Build, and a single frame must be enough for the
    // hints to follow it.
    s.prefs.SetFloat(Key::Money, c.money);
    s.world->Step(kFrame);
    // Comparing with `n == c.shownButton` also demands that the other hints are down, and 0
    // demands it of all four.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(s.Hint(n, hints[n - 1]).IsActiveSelf(), n == c.shownButton) << hints[n - 1];
  }
}

TEST(TutorialControlTest, UnreadablePriceEndsTheFrameTestsAtThatButton) {
  CourierScene s(true);
  s.Build();
  s.gman->isGameActive = true;
  s.gman->tutCount = 3;
  s.prefs.SetFloat(Key::Money, 1000);
  // Step 3 waits for button 2, whose own price is left alone, and 1000 would cover it. Its hint
  // stays down because the label of the button tested before it cannot be read as a number.
  s.panel->upgrade1MoneyText->text = "1.2k";
  s.world->Step(kFrame);
  EXPECT_FALSE(s.Hint(2, "TapTapMerge").IsActiveSelf());
  // A leading dollar sign can be read. Step and money are unchanged, so the label alone brings the
  // hint back.
  s.panel->upgrade1MoneyText->text = "$10";
  s.world->Step(kFrame);
  EXPECT_TRUE(s.Hint(2, "TapTapMerge").IsActiveSelf());
}

TEST(TutorialControlTest, TwoMotorsBoughtThenRestartedStartOverAtZero) {
  CourierScene s(true);
  s.prefs.SetFloat(Key::Money, 1000);
  s.Build();
  s.gman->isGameActive = true;
  s.PlaceMotors(1);
  s.Button(1).Click();
  EXPECT_EQ(s.gman->tutCount, 1);
  s.world->Step(kFrame);
  EXPECT_TRUE(s.Hint(1, "TapTapAdd").IsActiveSelf()) << "asked for again";
  // The second purchase raises the count from 1 to 2, and the action of step 2 takes it on to 3
  // and hides the hint. Neither purchase writes the store, which still holds 0.
  s.Button(1).Click();
  EXPECT_EQ(s.gman->tutCount, 3) << "2 runs its action at once";
  EXPECT_FALSE(s.Hint(1, "TapTapAdd").IsActiveSelf());
  EXPECT_EQ(s.prefs.GetInt("tutControl"), 0);

  // A second Build on the same store plays the part of a restart, so the unsaved 3 is lost and 0
  // is loaded.
  s.Build();
  EXPECT_EQ(s.gman->tutCount, 0);
}

TEST(TutorialControlTest, RestartAtTheIncomeStepMovesOnToThePathHint) {
  CourierScene s(true);
  s.prefs.SetInt("tutControl", 4);
  s.prefs.SetFloat(Key::Money, 1000);
  s.Build();
  // What the start button does for a step of 7 or less.
  s.gman->isGameActive = true;
  // Step 4 advances to 5 without saving, so the store keeps 4 and another restart would come
  // through here again.
  s.tutorial->Tutorial();
  EXPECT_EQ(s.gman->tutCount, 5);
  EXPECT_EQ(s.prefs.GetInt("tutControl"), 4);
  s.world->Step(kFrame);
  // 1000 covers both the 30 of button 3 and the 100 of button 4, so it is the step and not the
  // money that picks the hint.
  EXPECT_FALSE(s.Hint(3, "TapTapIncomeAddPath").IsActiveSelf());
  EXPECT_TRUE(s.Hint(4, "TapTapAddPath").IsActiveSelf());
}

TEST(TutorialControlTest, PathPurchasesFinishTheTutorial) {
  CourierScene s(true);
  s.prefs.SetInt("tutControl", 4);
  s.prefs.SetFloat(Key::Money, 10000);
  s.Build();
  s.gman->isGameActive = true;
  s.tutorial->Tutorial();
  s.PlaceMotors(1);
  // Tutorial() above has already moved 4 to 5. This purchase runs the action of step 5, which
  // saves 6, and the slide hint is not due yet.
  s.Button(4).Click();
  EXPECT_EQ(s.gman->tutCount, 6);
  EXPECT_EQ(s.prefs.GetInt("tutControl"), 6);
  EXPECT_FALSE(s.TutorialHint("TutSlideCamera").IsActiveSelf());
  s.world->Step(kFrame);
  // From 6 the purchase passes through 7, whose action opens the slide hint and saves 8. That is
  // why the count rises by two on one click.
  s.Button(4).Click();
  EXPECT_EQ(s.gman->tutCount, 8);
  EXPECT_EQ(s.prefs.GetInt("tutControl"), 8);
  EXPECT_TRUE(s.TutorialHint("TutSlideCamera").IsActiveSelf());
  RunFor(*s.world, 3.6f);
  EXPECT_FALSE(s.TutorialHint("TutSlideCamera").IsActiveSelf());
  EXPECT_EQ(s.failures, "");
}

}  // namespace
