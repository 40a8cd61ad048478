// Tests of the walker's steering: speed from the raw stick vector, the fixed height, the one-frame
// lag of turning and animation, the exact-zero rest test, and the switch-on by the start event.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "WalkerFixture.h"
#include "platform/MathUtil.h"
#include "shell/UIManager.h"

namespace {

using namespace walkertest;

glm::vec3 Position(const WalkerWorld& s) { return s.player->GetTransform().GetPosition(); }

TEST(JoystickControlTest, SpeedIsMovSpeedTimesTheStickVectorAsReported) {
  struct Case {
    float h, v;
  };
  // (0.6, 0.8) has length 1, but (0.5, 0.5) only about 0.71. A version that normalised the vector
  // would move the latter about 0.71 along each axis instead of 0.5 and fail here.
  const Case cases[] = {{1, 0}, {0.5f, 0.5f}, {0.6f, 0.8f}, {-1, 0}, {0, -0.3f}, {0.25f, 0}};
  for (const Case& c : cases) {
    // A new world for each case, so that no position or leftover movement carries over.
    WalkerWorld s;
    s.Build();
    const glm::vec3 start = Position(s);
    s.stick->SetAxes(c.h, c.v);
    s.Frames(30);
    const glm::vec3 moved = Position(s) - start;
    EXPECT_NEAR(moved.x, c.h * s.movSpeed * 30 * kFrame, 1e-3f) << c.h << "," << c.v;
    EXPECT_NEAR(moved.z, c.v * s.movSpeed * 30 * kFrame, 1e-3f) << c.h << "," << c.v;
    EXPECT_EQ(s.failures, "");
  }
}

TEST(JoystickControlTest, HeightIsAlwaysThreePointTwo) {
  WalkerWorld s;
  // Starts well above the walking height, so 3.2 can be reached only if the walker is put there,
  // not because it began there.
  s.walkerAt = {0, 9, 0};
  // A wall across the way: the mover stops at it, the height stays.
  s.extra = [](World& w) {
    GameObject& wall = w.CreateObject("Wall");
    wall.GetTransform().SetPosition({3, 0, 0});
    auto& box = wall.AddComponent<engine::BoxCollider>();
    // Spans x from 2.5 to 3.5, y from 0 to 8 and z from -5 to 5, so it covers the walking height
    // and blocks the way along x.
    box.size = {1, 8, 10};
    box.center = {0, 4, 0};
  };
  s.Build();
  EXPECT_FLOAT_EQ(Position(s).y, 3.2f) << "set after the very first move, stick at rest";
  s.stick->SetAxes(1, 0.1f);
  for (int f = 0; f < 90; ++f) {
    s.Frames(1);
    ASSERT_EQ(Position(s).y, JoystickControl::kWalkHeight);
  }
  EXPECT_LT(Position(s).x, 3.0f) << "the wall stopped it";
}

TEST(JoystickControlTest, TheFaintestPushCountsAsMoving) {
  WalkerWorld s;
  s.Build();
  s.stick->SetAxes(0.0001f, 0);
  s.Frames(1);
  EXPECT_FALSE(s.walker->isRelase);
  // The released flag changes in the same frame as the stick, but the animator needs this second
  // frame.
  s.Frames(1);
  EXPECT_TRUE(s.animator->GetBool("Walk"));
  EXPECT_FALSE(s.animator->GetBool("Idle"));
}

TEST(JoystickControlTest, TurningAndAnimationTrailTheStickByOneFrame) {
  WalkerWorld s;
  // Slow enough that a single frame's turn is far from a complete one; a fast walker would hide
  // the lag.
  s.rotSpeed = 90;
  s.Build();
  const glm::quat rest = s.player->GetTransform().GetRotation();

  s.stick->SetAxes(1, 0);
  s.Frames(1);
  EXPECT_GT(Position(s).x, 0.0f) << "moves at once";
  // Compared exactly, since the first frame must not touch the rotation at all.
  EXPECT_EQ(s.player->GetTransform().GetRotation(), rest) << "but does not turn yet";
  EXPECT_TRUE(s.animator->GetBool("Idle"));
  EXPECT_FALSE(s.animator->GetBool("Walk"));

  s.Frames(1);
  EXPECT_NEAR(engine::math::Angle(rest, s.player->GetTransform().GetRotation()), 90 * kFrame, 1e-3f);
  EXPECT_TRUE(s.animator->GetBool("Walk"));
  EXPECT_FALSE(s.animator->GetBool("Idle"));

  // Turn fully to face +x, then let go: one more turn, toward the identity, then idle.
  s.Frames(70);
  const glm::quat facingRight = engine::math::LookRotation({1, 0, 0});
  EXPECT_NEAR(engine::math::Angle(facingRight, s.player->GetTransform().GetRotation()), 0, 1e-2f);
  s.stick->SetAxes(0, 0);
  // Taken before the release frame: movement ends in that very frame, while turning and animation
  // still act on the previous one.
  const glm::vec3 stopped = Position(s);
  s.Frames(1);
  EXPECT_EQ(Position(s), stopped);
  EXPECT_NEAR(engine::math::Angle(facingRight, s.player->GetTransform().GetRotation()), 90 * kFrame, 1e-3f);
  EXPECT_TRUE(s.animator->GetBool("Walk")) << "idle starts one frame later";
  EXPECT_TRUE(s.walker->isRelase);
  s.Frames(1);
  EXPECT_TRUE(s.animator->GetBool("Idle"));
  EXPECT_FALSE(s.animator->GetBool("Walk"));
  EXPECT_NEAR(engine::math::Angle(facingRight, s.player->GetTransform().GetRotation()), 90 * kFrame, 1e-3f)
      << "no more turning at rest";
}

TEST(JoystickControlTest, StartEventSwitchesTheWalkerOnAndOpensTheHint) {
  WalkerWorld s;
  // Build then leaves the component disabled, and the held stick must have no effect until the
  // event is raised.
  s.walkerStartsEnabled = false;
  s.Build();
  s.stick->SetAxes(1, 0);
  s.Frames(5);
  EXPECT_EQ(Position(s).x, 0.0f) << "off until play starts";
  EXPECT_FALSE(s.hints->tutorial.Valid());

  // Enabling happens within the call, so it is checked before any frame has run. The hint needs
  // frames to open, which is why it is looked at later.
  UIManager::OnStart.Raise();
  EXPECT_TRUE(s.walker->IsEnabled());
  s.Frames(2);
  ASSERT_TRUE(s.hints->tutorial.Valid());
  EXPECT_EQ(s.hints->tutorial->name, TutorialTypes::DragAndMove);
  EXPECT_GT(Position(s).x, 0.0f);
  s.RunFor(4.1f);
  EXPECT_FALSE(s.hints->tutorial.Valid()) << "shown for 4 s";
  EXPECT_EQ(s.failures, "");
}

TEST(JoystickControlTest, WithoutATaggedJoystickStartUpFailsByName) {
  WalkerWorld s;
  s.withJoystick = false;
  // Build itself returns. The start-up error arrives in the failure log, where the text must name
  // the tag that was looked for.
  s.Build();
  EXPECT_NE(s.failures.find("tagged \"Joystick\""), std::string::npos) << s.failures;
}

}  // namespace
