// Tests of the swerve steering: drag to sideways move (independent of the frame time), the pointer
// states, turning, path mode, the lateral boundary, gravity per frame, and the start of play.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "platform/BoxCollider.h"
#include "platform/CharacterController.h"
#include "platform/Engine.h"
#include "platform/MathUtil.h"
#include "runner/SwerveInput.h"
#include "shell/UIManager.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialTypes.h"

namespace {

using engine::GameObject;
using engine::World;

// Each test builds a small live world, queues pointer input, steps the world and reads back the
// runner's position and the steering's state. Queued input is seen by the next step, so the order
// is queue, step, check. Many tests run one plain step first and then compare positions before and
// after a single frame, so that only the frame under test counts. The start-of-play event is
// static and thus shared by all the worlds in the process.
constexpr float kFrame = 1.0f / 60.0f;

// The world owns the objects, and the raw pointers only refer into it. The failure log captures
// this, so a scene has to stay at the address where it was built; the tests keep it as a local.
struct SwerveScene {
  World world;
  GameObject* runner = nullptr;
  SwerveInput* swerve = nullptr;
  TutorialManager* hints = nullptr;
  std::string failures;

  // `setup` sets the steering's scene values before anything wakes; `parent` puts the runner
  // under a carrier object (path mode); `floor` adds a solid floor whose top is at y = 0.
  explicit SwerveScene(const std::function<void(SwerveInput&)>& setup = {}, bool parent = false, bool floor = false) {
    // Set before the content is built, so that failures while objects wake are collected too.
    world.failureLog = [this](const std::string& m) { failures += m + "\n"; };
    world.BuildContent([&](World& w) {
      GameObject& overlays = w.CreateObject("TutorialManager");
      w.CreateObject(TutorialTypes::Swerve, &overlays.GetTransform()).SetActive(false);
      hints = &overlays.AddComponent<TutorialManager>();
      if (floor) {
        GameObject& ground = w.CreateObject("Floor");
        // The centre at -0.5 plus half the height of 1 puts the top at 0.
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.GetTransform().SetLocalScale({40, 1, 40});
        ground.AddComponent<engine::BoxCollider>();
      }
      GameObject* carrier = parent ? &w.CreateObject("Carrier") : nullptr;
      // Away from the origin, so local and world positions differ: local (0, 0, 0) is world (5, 0,
      // 20), and mixing them up shows.
      if (carrier) carrier->GetTransform().SetPosition({5, 0, 20});
      runner = &w.CreateObject("Runner", carrier ? &carrier->GetTransform() : nullptr);
      // The steering needs this mover on its own object; WithoutACharacterMoverCreationFails shows
      // what happens without it.
      auto& mover = runner->AddComponent<engine::CharacterController>();
      mover.center = {0, 1, 0};
      swerve = &runner->AddComponent<SwerveInput>();
      if (setup) setup(*swerve);
    });
  }

  glm::vec3 Position() const { return runner->GetTransform().GetPosition(); }
  glm::vec3 Local() const { return runner->GetTransform().GetLocalPosition(); }
  void Step(float dt = kFrame) { world.Step(dt); }
  void Press(float x) { world.input.QueuePress({x, 500}); }
  void MoveTo(float x) { world.input.QueueMove({x, 500}); }
  void Release() { world.input.QueueRelease(); }
};

// The factor is the fixed physics step of 0.02 s: -50 px * 0.5 * 0.02 = -0.5. Were the frame time
// used instead, the 30 px rows would differ, 0.5 at 1/60 s against 1.0 at 1/30 s.
TEST(SwerveInputTest, ADragMovesSidewaysByPixelsTimesSpeedTimesThePhysicsStepWhateverTheFrameTime) {
  const struct {
    float drag, speedInXAxis, frameTime, sideways;
  } cases[] = {
      {30, 1.0f, 1.0f / 60, 0.6f},  // the classic: 30 px at factor 1 is 0.6 units
      {30, 1.0f, 1.0f / 30, 0.6f},  // a slower frame moves the same
      {-50, 0.5f, 1.0f / 60, -0.5f},
      {0, 1.0f, 1.0f / 60, 0.0f},
  };
  for (const auto& c : cases) {
    SwerveScene s([&](SwerveInput& in) { in.speedInXAxis = c.speedInXAxis; });
    s.Step();
    s.Press(300);
    s.Step(c.frameTime);
    // Read after the press frame, so the difference holds the drag's frame alone.
    const float before = s.Position().x;
    s.MoveTo(300 + c.drag);
    s.Step(c.frameTime);
    EXPECT_NEAR(s.Position().x - before, c.sideways, 1e-5f) << c.drag << " px at " << c.frameTime;
    EXPECT_FLOAT_EQ(s.swerve->SwerveAmount(), c.drag);
    EXPECT_TRUE(s.failures.empty()) << s.failures;
  }
}

TEST(SwerveInputTest, PointerStatesSetTheSwerveFrameByFrame) {
  SwerveScene s([](SwerveInput& in) { in.speedInXAxis = 1; });
  s.Step();
  const struct {
    const char* what;
    std::function<void()> input;
    float moveInX, lastX;
  } frames[] = {
      {"press", [&] { s.Press(100); }, 0, 100},
      {"drag right", [&] { s.MoveTo(160); }, 60, 160},
      {"held still", [] {}, 0, 160},
      {"drag left", [&] { s.MoveTo(150); }, -10, 150},
      {"release", [&] { s.Release(); }, 0, 150},
      {"idle", [] {}, 0, 150},
      // A new touch far away: the touch-down frame keeps the 0 of the release, so it never jumps.
      {"press elsewhere", [&] { s.Press(900); }, 0, 900},
      {"held there", [] {}, 0, 900},
  };
  for (const auto& f : frames) {
    const float x = s.Position().x;
    f.input();
    s.Step();
    EXPECT_FLOAT_EQ(s.swerve->moveInX, f.moveInX) << f.what;
    EXPECT_FLOAT_EQ(s.swerve->lastFrameFingerPositionX, f.lastX) << f.what;
    EXPECT_NEAR(s.Position().x - x, f.moveInX * 0.02f, 1e-5f) << f.what;
  }
}

TEST(SwerveInputTest, AnIdlePointerKeepsTheLastSwerve) {
  SwerveScene s([](SwerveInput& in) { in.speedInXAxis = 1; });
  s.Step();
  // Written directly with no pointer down. No frame clears it, so the runner drifts 7 * 0.02 =
  // 0.14 each time; this is why the 0 set by a release matters.
  s.swerve->moveInX = 7;
  for (int i = 0; i < 3; ++i) {
    const float x = s.Position().x;
    s.Step();
    EXPECT_NEAR(s.Position().x - x, 7 * 0.02f, 1e-5f) << i;
  }
}

// Unlike the sideways move, the forward one scales with the frame time: at speed 6 a frame of 1/60
// s gives 0.1 and one of 0.1 s gives 0.6.
TEST(SwerveInputTest, RunsForwardAtItsSpeedOverTheFrameTime) {
  SwerveScene s([](SwerveInput& in) { in.speedInZAxis = 6; });
  s.Step();
  for (float dt : {1.0f / 60, 1.0f / 30, 0.1f}) {
    const float z = s.Position().z;
    s.Step(dt);
    EXPECT_NEAR(s.Position().z - z, 6 * dt, 1e-5f) << dt;
  }
}

TEST(SwerveInputTest, TurnsTowardTheSwerveUsedAsAWorldXAndBackToForwardWhenHeldStill) {
  SwerveScene s([](SwerveInput& in) {
    in.isRotate = true;
    in.speedInXAxis = 1;
  });
  // From x = 2 the 30 px drag ends at 2 + 30 * 0.02 = 2.6, so the point at world x = 30 lies 27.4
  // to the side, not 30.
  s.runner->GetTransform().SetPosition({2, 0, 0});
  s.Step();
  s.Press(300);
  s.Step();
  s.MoveTo(330);
  s.Step();
  // Moved to x = 2.6 first, then turned toward the world point (30, y, z + 1).
  const glm::quat expected =
      engine::math::Slerp(glm::quat(1, 0, 0, 0), engine::math::LookRotation({30 - 2.6f, 0, 1}), kFrame * 5);
  // The turn covers only kFrame * 5 = 1/12 of the way to the target in one frame.
  EXPECT_LT(engine::math::Angle(s.runner->GetTransform().GetRotation(), expected), 0.01f);

  // Finger held still: swerve 0, so it runs straight and turns back toward world forward.
  float angle = engine::math::Angle(s.runner->GetTransform().GetRotation(), glm::quat(1, 0, 0, 0));
  // The angle has to shrink on every frame, which also rules out overshooting forward and swinging
  // back.
  for (int i = 0; i < 120; ++i) {
    const float x = s.Position().x;
    s.Step();
    EXPECT_FLOAT_EQ(s.Position().x, x);
    const float now = engine::math::Angle(s.runner->GetTransform().GetRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_LT(now, angle) << i;
    angle = now;
  }
  EXPECT_LT(angle, 0.1f);
}

// The forward and vertical speeds are set to values other than 0 on purpose: if path mode used
// them, the forward speed alone would shift the runner by 10 / 60 units a frame.
TEST(SwerveInputTest, PathModeSwervesAlongTheLocalYOnlyWithSmoothing) {
  SwerveScene s(
      [](SwerveInput& in) {
        in.isPathFollower = true;
        in.speedInXAxis = 1;
        in.speedInZAxis = 10;
        in.verticalSpeed = -3;
        in.applyGravity = false;
      },
      /*parent=*/true);
  s.Step();
  const glm::vec3 world0 = s.Position();
  s.Press(300);
  s.Step();
  // A steady drag of 30 px a frame: the smoothing (0.3 s) takes only part of each frame's 0.6.
  float y = s.Local().y;
  for (int i = 1; i <= 20; ++i) {
    // Finger positions are absolute, so the target grows by 30 px each round to keep the per-frame
    // swerve at 30.
    s.MoveTo(300 + 30.0f * static_cast<float>(i));
    s.Step();
    EXPECT_GT(s.Local().y, y) << i;
    EXPECT_LT(s.Local().y - y, 0.6f) << i;
    y = s.Local().y;
    EXPECT_FLOAT_EQ(s.Local().x, 0);
    EXPECT_FLOAT_EQ(s.Local().z, 0);
  }
  // Held still, the target is where it is: the damping velocity carries it on a little and dies
  // away. Neither the forward nor the vertical speed ever moved it.
  for (int i = 0; i < 60; ++i) s.Step();
  const float settled = s.Local().y;
  EXPECT_GT(settled, y);
  // A second wait of the same length tells a finished glide from a slow one that is still moving.
  for (int i = 0; i < 60; ++i) s.Step();
  EXPECT_NEAR(s.Local().y, settled, 1e-3f);
  EXPECT_FLOAT_EQ(s.Position().x, world0.x);
  EXPECT_FLOAT_EQ(s.Position().z, world0.z);
  EXPECT_FLOAT_EQ(s.Local().x, 0);
  EXPECT_FLOAT_EQ(s.Local().z, 0);
}

// The limit is symmetric: with a boundary of 2, 5 becomes 2, -7 becomes -2 and 1.5 stays. No
// pointer is used in this part, so the clamp has to work on frames without input as well.
TEST(SwerveInputTest, TheBoundaryHoldsEveryFrameOnTheWorldXOrInPathModeOnTheLocalY) {
  for (bool pathMode : {false, true}) {
    SwerveScene s(
        [&](SwerveInput& in) {
          in.isPathFollower = pathMode;
          in.isClampX = true;
          in.clampingBoundaryInX = 2;
          in.speedInXAxis = 1;
        },
        pathMode);
    s.Step();
    engine::Transform& t = s.runner->GetTransform();
    // The other coordinates get values other than 0, so a clamp that reset them would be noticed.
    for (float pushedTo : {5.0f, -7.0f, 1.5f}) {
      if (pathMode)
        t.SetLocalPosition({0.25f, pushedTo, 0.5f});
      else
        t.SetPosition({pushedTo, 0.25f, 0.5f});
      s.Step();
      const float expected = pushedTo > 2 ? 2 : pushedTo < -2 ? -2 : pushedTo;
      if (pathMode) {
        EXPECT_FLOAT_EQ(s.Local().y, expected) << pushedTo;
        EXPECT_FLOAT_EQ(s.Local().x, 0.25f);
        EXPECT_FLOAT_EQ(s.Local().z, 0.5f);
      } else {
        EXPECT_FLOAT_EQ(s.Position().x, expected) << pushedTo;
        EXPECT_FLOAT_EQ(s.Position().z, 0.5f);
      }
    }
    // Path mode is left out because its smoothing takes only part of a drag in one frame.
    if (pathMode) continue;
    // A drag far past the edge still ends the frame exactly on it.
    s.Press(0);
    s.Step();
    // 800 px is a move of 16 units, from 1.5 to 17.5 before the clamp.
    s.MoveTo(800);
    s.Step();
    EXPECT_FLOAT_EQ(s.Position().x, 2.0f);
  }
}

// There is no floor, so the runner is airborne throughout. Each frame takes 9.8 * 0.02 = 0.196 off
// the speed, which makes -1.176 after six.
TEST(SwerveInputTest, InTheAirTheVerticalSpeedLosesGravityTimesThePhysicsStepEachFrame) {
  SwerveScene s([](SwerveInput& in) { in.applyGravity = true; });
  // 0.05 s frames hold two or three physics steps each; gravity still counts once per frame.
  const float dt = 0.05f;
  float expectedY = 0;
  for (int frame = 1; frame <= 6; ++frame) {
    // Read before the step because the move comes before the gravity: the first frame moves by 0
    // and the second by -0.196 * 0.05.
    const float speedBefore = s.swerve->verticalSpeed;
    s.Step(dt);
    // The move of a frame uses the speed the previous frame left.
    expectedY += speedBefore * dt;
    EXPECT_NEAR(s.swerve->verticalSpeed, -9.8f * 0.02f * static_cast<float>(frame), 1e-4f) << frame;
    EXPECT_NEAR(s.Position().y, expectedY, 1e-4f) << frame;
  }
}

// The exact comparison shows that gravity does not pile up while standing; ten airborne frames
// would leave -1.96.
TEST(SwerveInputTest, OnTheGroundTheVerticalSpeedIsTheGroundedSpeed) {
  for (float grounded : {0.0f, -2.0f}) {
    SwerveScene s(
        [&](SwerveInput& in) {
          in.applyGravity = true;
          in.speedInYAxis = grounded;
        },
        false, /*floor=*/true);
    for (int i = 0; i < 10; ++i) s.Step();
    EXPECT_FLOAT_EQ(s.swerve->verticalSpeed, grounded);
    EXPECT_NEAR(s.Position().y, 0.0f, 0.02f);
  }
}

TEST(SwerveInputTest, TheStartOfPlayEnablesTheSceneSteeringWhichThenShowsTheSwerveHint) {
  // Disabled before it wakes, so the steering must hear the start event even though it is switched
  // off.
  SwerveScene s([](SwerveInput& in) { in.SetEnabled(false); });
  s.Step();
  EXPECT_FALSE(s.hints->tutorial.Valid());
  UIManager::OnStart.Raise();
  EXPECT_TRUE(s.swerve->IsEnabled());
  s.Step();
  s.Step();
  ASSERT_TRUE(s.hints->tutorial.Valid());
  EXPECT_EQ(s.hints->tutorial->name, TutorialTypes::Swerve);
  // 245 frames are a little over 4 s, by which time the hint has to be gone.
  for (int i = 0; i < 60 * 4 + 5; ++i) s.Step();
  EXPECT_FALSE(s.hints->tutorial.Valid());
  EXPECT_TRUE(s.failures.empty()) << s.failures;
}

TEST(SwerveInputTest, StartOfPlaySkipsSteeringOnSwitchedOffObjects) {
  World world;
  SwerveInput* parked = nullptr;
  SwerveInput* live = nullptr;
  world.BuildContent([&](World& w) {
    GameObject& overlays = w.CreateObject("TutorialManager");
    w.CreateObject(TutorialTypes::Swerve, &overlays.GetTransform()).SetActive(false);
    overlays.AddComponent<TutorialManager>();
    for (const char* name : {"Parked", "Live"}) {
      GameObject& o = w.CreateObject(name);
      o.AddComponent<engine::CharacterController>();
      SwerveInput& in = o.AddComponent<SwerveInput>();
      in.SetEnabled(false);
      (std::string(name) == "Parked" ? parked : live) = &in;
    }
    // Done while the content is still being built, so this object is already inactive when the
    // rest wakes.
    parked->GetGameObject().SetActive(false);
  });
  UIManager::OnStart.Raise();
  EXPECT_FALSE(parked->IsEnabled());
  EXPECT_TRUE(live->IsEnabled());
}

TEST(SwerveInputTest, ADestroyedSteeringNoLongerHearsTheStart) {
  SwerveScene s;
  // Taken as a baseline because the event is static and its count need not start at 0.
  const std::size_t subscribed = UIManager::OnStart.Count();
  s.world.DestroyImmediate(*s.swerve);
  EXPECT_EQ(UIManager::OnStart.Count(), subscribed - 1);
}

TEST(SwerveInputTest, WithoutACharacterMoverCreationFails) {
  // A bare world, since SwerveScene always adds the mover. The error does not leave BuildContent
  // but is counted by the world.
  World world;
  world.BuildContent([](World& w) { w.CreateObject("Runner").AddComponent<SwerveInput>(); });
  EXPECT_EQ(world.FailureCount(), 1u);
}

TEST(SwerveInputTest, DumpShowsTheSwerveState) {
  SwerveScene s([](SwerveInput& in) { in.speedInXAxis = 1; });
  s.Press(100);
  s.Step();
  s.MoveTo(125);
  s.Step();
  nlohmann::json out;
  s.swerve->Dump(out);
  EXPECT_FLOAT_EQ(out.at("moveInX").get<float>(), 25);
  EXPECT_FLOAT_EQ(out.at("lastFrameFingerPositionX").get<float>(), 125);
  EXPECT_EQ(out.at("verticalSpeed"), 0);
  EXPECT_EQ(out.at("enabled"), true);
  // The drag of 25 px gives 25 * 0.02 = 0.5 from a start at x = 0.
  EXPECT_NEAR(out.at("position")[0].get<float>(), 0.5f, 1e-5f);
}

}  // namespace
