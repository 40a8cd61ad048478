// Tests of the named overlays: delay and duration, overlapping openings, a zero-length opening and
// an unknown name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialTypes.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::World;

// Also the tolerance of the timing checks: a change can be seen only at a frame's end, so it may
// be recorded up to one frame late.
constexpr float kFrame = 1.0f / 60.0f;

// Builds a manager whose overlays are its own child objects, found by name and hidden at first.
// The children are made before the manager is added, so they exist when it starts. Names from
// TutorialTypes other than these three have no object, which the unknown-name test relies on.
struct OverlayScene {
  World world;
  Ref<TutorialManager> manager;
  std::string failures;

  OverlayScene() {
    // The callback holds `this`, so a scene has to stay where it was constructed; the tests keep
    // it as a local and do not copy it.
    world.failureLog = [this](const std::string& m) { failures += m + "\n"; };
    world.BuildContent([&](World& w) {
      GameObject& holder = w.CreateObject("TutorialManager");
      for (const char* name : {TutorialTypes::DragAndMove, TutorialTypes::Swerve, TutorialTypes::TapTap})
        w.CreateObject(name, &holder.GetTransform()).SetActive(false);
      manager = holder.AddComponent<TutorialManager>();
    });
    world.Step(kFrame);
  }
  bool Shown(const char* name) const { return manager->GetGameObject().Child(name).IsActiveSelf(); }
  // An empty string means no overlay is open, which keeps the reference from being followed when
  // it is not valid.
  std::string Open() const { return manager->tutorial.Valid() ? manager->tutorial->name : ""; }
  // Game time since `from` at which `name` changed visibility, frame by frame for `seconds`.
  std::vector<double> Changes(const char* name, double from, float seconds) {
    std::vector<double> out;
    // Starts from the present state, so for an overlay that is already up the first entry is the
    // time it closes.
    bool was = Shown(name);
    const double end = world.time.time + seconds;
    while (world.time.time < end) {
      world.Step(kFrame);
      if (Shown(name) != was) {
        was = Shown(name);
        out.push_back(world.time.time - from);
      }
    }
    return out;
  }
};

// The static access point must return the very component the scene created, not merely one of the
// same type.
TEST(TutorialManagerTest, IsReachedThroughItsInstance) {
  OverlayScene s;
  EXPECT_EQ(TutorialManager::Instance().Get(), s.manager.Get());
}

TEST(TutorialManagerTest, OpensAfterTheDelayAndClosesAfterTheDuration) {
  OverlayScene s;
  const double t0 = s.world.time.time;
  // Duration comes before delay in the arguments: 4 and 1 mean visible from 1 s to 1 + 4 = 5 s.
  // The 6 s of watching leave room to catch a wrong third change.
  s.manager->OpenTutorial(TutorialTypes::Swerve, 4, 1);
  const std::vector<double> changes = s.Changes(TutorialTypes::Swerve, t0, 6);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_NEAR(changes[0], 1.0, kFrame + 1e-4);
  EXPECT_NEAR(changes[1], 5.0, kFrame + 1e-4);
  EXPECT_EQ(s.Open(), "");
}

TEST(TutorialManagerTest, LaterOpeningTakesOverAndTheFirstCloseHidesIt) {
  OverlayScene s;
  const char* a = TutorialTypes::DragAndMove;
  const char* b = TutorialTypes::Swerve;
  const double t0 = s.world.time.time;
  s.manager->OpenTutorial(a, 4, 0);
  s.world.Step(kFrame);
  EXPECT_TRUE(s.Shown(a));
  while (s.world.time.time - t0 < 1.0) s.world.Step(kFrame);
  // The first close is due at 4 s and this opening's own at about 1 + 4 = 5 s. The earlier one is
  // not cancelled and closes whatever is open at the time, so `b` loses its last second.
  s.manager->OpenTutorial(b, 4, 0);
  EXPECT_FALSE(s.Shown(a)) << "closed within the call";
  EXPECT_EQ(s.Open(), "");
  s.world.Step(kFrame);
  EXPECT_TRUE(s.Shown(b));
  EXPECT_EQ(s.Open(), b);

  // Watching starts at about 1 s and lasts 4.5 s, which goes past the second close at about 5 s. A
  // change caused by it would therefore show up as a second entry.
  const std::vector<double> changes = s.Changes(b, t0, 4.5f);
  ASSERT_EQ(changes.size(), 1u) << "the second routine's close finds nothing open";
  EXPECT_NEAR(changes[0], 4.0, kFrame + 1e-4);
  EXPECT_FALSE(s.Shown(a));
  EXPECT_EQ(s.Open(), "");
}

TEST(TutorialManagerTest, ZeroTimesOpenAndCloseOnTheNextFrames) {
  OverlayScene s;
  // Zero delay does not mean within the call: the overlay appears in the first frame after it and
  // goes in the second, so it is visible for one frame.
  s.manager->OpenTutorial(TutorialTypes::TapTap, 0, 0);
  EXPECT_FALSE(s.Shown(TutorialTypes::TapTap));
  s.world.Step(kFrame);
  EXPECT_TRUE(s.Shown(TutorialTypes::TapTap));
  s.world.Step(kFrame);
  EXPECT_FALSE(s.Shown(TutorialTypes::TapTap));
}

TEST(TutorialManagerTest, UnknownNameClosesTheOpenOverlayAndOpensNothing) {
  OverlayScene s;
  s.manager->OpenTutorial(TutorialTypes::Swerve, 10, 0);
  s.world.Step(kFrame);
  // Swerve was opened for 10 s, so its disappearance can only come from this call. The old overlay
  // is closed even though no object exists for the new name, and the log names the one not found.
  s.manager->OpenTutorial(TutorialTypes::SlideLeft, 1, 0);
  s.world.Step(kFrame);
  EXPECT_FALSE(s.Shown(TutorialTypes::Swerve));
  EXPECT_EQ(s.Open(), "");
  EXPECT_NE(s.failures.find("SlideLeft"), std::string::npos);
}

}  // namespace
