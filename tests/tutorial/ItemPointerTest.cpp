// Tests of the item pointer: sign on screen, arrow clamped into the border off screen (the border
// itself counts as off screen), the pointer's turn, and a missing or destroyed target.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "tutorial/ItemPointer.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::World;

// Puts a target in front of, beside or behind a camera, runs a frame and reads back where the
// pointer image stands, which sprite it carries and how it is turned. PointerScene supplies a 1000
// by 2000 screen and a border of 100, so the inner area runs from 100 to 900 across and from 100
// to 1900 in height. Axes that are not clamped are compared with the camera's own projection of
// the target. Setting a target shows the pointer at once, but its position is checked only after a
// frame.
constexpr float kFrame = 1.0f / 60.0f;

engine::WorldConfig Portrait() {
  engine::WorldConfig config;
  config.screen = {1000, 2000};
  return config;
}

struct PointerScene {
  World world{Portrait()};
  Ref<ItemPointer> pointer;
  Ref<GameObject> target;
  Ref<engine::Camera> camera;

  PointerScene() {
    world.BuildContent([&](World& w) {
      GameObject& cam = w.CreateObject("Main Camera");
      cam.tag = "MainCamera";
      camera = cam.AddComponent<engine::Camera>();
      target = w.CreateObject("Target");
      target->GetTransform().SetPosition({0.0f, 0.0f, 20.0f});
      GameObject& ui = w.CreateObject("ItemPointer");
      GameObject& p = w.CreateObject("Pointer", &ui.GetTransform());
      p.AddComponent<engine::RectTransform>().driven = false;
      p.AddComponent<engine::Image>();
      p.SetActive(false);
      ItemPointer& ip = ui.AddComponent<ItemPointer>();
      // Two different names, so that Sprite tells which state the pointer is in.
      ip.arrow = "Arrow";
      ip.sign = "Sign";
      ip.borderSize = 7;  // replaced on creation
      pointer = ip;
    });
  }
  GameObject& Pointer() const { return pointer->GetGameObject().Child("Pointer"); }
  glm::vec3 At() const { return Pointer().GetTransform().GetPosition(); }
  std::string Sprite() const { return Pointer().GetComponentChecked<engine::Image>().sprite; }
  // Uses the target's present position, so the target must still exist when this is called.
  glm::vec3 Projected() const { return camera->WorldToScreenPoint(target->GetTransform().GetPosition()); }
};

TEST(ItemPointerTest, IdleUntilATargetIsSetThenShown) {
  PointerScene s;
  EXPECT_EQ(s.pointer->borderSize, 100.0f);
  EXPECT_FALSE(s.pointer->target.Valid());
  s.world.Step(kFrame);
  // Without a target a frame leaves the pointer at its initial position.
  EXPECT_EQ(s.At(), glm::vec3(0.0f));
  s.pointer->SetItemTransformForTutorials(s.target);
  EXPECT_TRUE(s.Pointer().IsActiveSelf());
  s.world.Step(kFrame);
  EXPECT_EQ(s.Sprite(), "Sign");
  // The target lies straight ahead, so it lands at the centre: half of 1000 and half of 2000.
  EXPECT_NEAR(s.At().x, 500.0f, 1e-3f);
  EXPECT_NEAR(s.At().y, 1000.0f, 1e-3f);
  EXPECT_EQ(s.Pointer().GetTransform().GetLocalPosition().z, 0.0f);
}

TEST(ItemPointerTest, OffScreenTargetsShowTheArrowAtTheBorder) {
  struct Case {
    const char* what;
    glm::vec3 position;
    bool clampX, clampY;
    float x, y;  // where a clamped axis lands
  };
  // For "above right" both axes clamp: 1000 - 100 = 900 and 2000 - 100 = 1900. A 0 beside an
  // unclamped axis is a filler that is not compared.
  const Case cases[] = {
      {"left", {-100.0f, 0.0f, 20.0f}, true, false, 100, 0},
      {"right", {100.0f, 0.0f, 20.0f}, true, false, 900, 0},
      {"below", {0.0f, -100.0f, 20.0f}, false, true, 0, 100},
      {"above right", {100.0f, 100.0f, 20.0f}, true, true, 900, 1900},
      {"behind", {3.0f, 2.0f, -20.0f}, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PointerScene s;
    s.target->GetTransform().SetPosition(c.position);
    s.pointer->SetItemTransformForTutorials(s.target);
    s.world.Step(kFrame);
    const glm::vec3 p = s.Projected();
    // Strict comparisons, in keeping with the border itself counting as off screen.
    const bool inside = p.x > 100 && p.x < 900 && p.y > 100 && p.y < 1900;
    EXPECT_EQ(s.Sprite(), inside ? "Sign" : "Arrow");
    EXPECT_NEAR(s.At().x, c.clampX ? c.x : p.x, 1e-2f);
    EXPECT_NEAR(s.At().y, c.clampY ? c.y : p.y, 1e-2f);
  }
}

TEST(ItemPointerTest, TargetExactlyOnTheBorderCountsAsOffScreen) {
  PointerScene s;
  s.target->GetTransform().SetPosition({-3.0f, 1.0f, 20.0f});
  s.pointer->SetItemTransformForTutorials(s.target);
  // Moves the border to the target instead of the target to the border, which makes the two equal
  // without rounding. It must come after the target is placed, as the projection depends on it.
  s.pointer->borderSize = s.Projected().x;
  s.world.Step(kFrame);
  EXPECT_EQ(s.Sprite(), "Arrow");
  EXPECT_EQ(s.At().x, s.pointer->borderSize);
  EXPECT_NEAR(s.At().y, s.Projected().y, 1e-3f);
}

TEST(ItemPointerTest, PointerTurnsTowardsTheTargetInTheXZPlane) {
  struct Case {
    glm::vec3 position;
    float angle;
  };
  // The angle is that of z over x: (10, 10) gives 45 degrees and (-10, 10) gives 135. The height
  // of 5 in the second case must make no difference.
  for (const Case c : {Case{{10.0f, 0.0f, 10.0f}, 45.0f}, Case{{-10.0f, 5.0f, 10.0f}, 135.0f},
                       Case{{0.0f, 0.0f, 20.0f}, 90.0f}, Case{{10.0f, 0.0f, -10.0f}, -45.0f}}) {
    PointerScene s;
    s.target->GetTransform().SetPosition(c.position);
    s.pointer->SetItemTransformForTutorials(s.target);
    s.world.Step(kFrame);
    float z = s.Pointer().GetTransform().GetLocalEulerAngles().z;
    // Brings a reading from the 0 to 360 range to the signed form used in the cases: 315 becomes
    // -45.
    if (z > 180.0f) z -= 360.0f;
    EXPECT_NEAR(z, c.angle, 1e-2f) << c.position.x << "," << c.position.z;
  }
}

TEST(ItemPointerTest, DestroyedTargetLeavesThePointerWhereItWas) {
  PointerScene s;
  s.pointer->SetItemTransformForTutorials(s.target);
  s.world.Step(kFrame);
  // Taken after a frame has moved the pointer to the screen's centre, so a fall back to the origin
  // would be noticed.
  const glm::vec3 before = s.At();
  s.world.Destroy(s.target);
  s.world.Step(kFrame);
  s.world.Step(kFrame);
  EXPECT_EQ(s.At(), before);
  EXPECT_TRUE(s.Pointer().IsActiveSelf());
}

}  // namespace
