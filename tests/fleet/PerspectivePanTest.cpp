// Tests of the camera pan: a press alone keeps the camera, a drag keeps the ground point under the
// finger, and the camera rests 0.01 inside its bounds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fleet/PerspectivePan.h"
#include "platform/Camera.h"
#include "platform/Engine.h"

namespace {

constexpr float kFrame = 1.0f / 60;

struct PanScene {
  engine::World world;
  engine::Ref<PerspectivePan> pan;
  engine::Ref<engine::Camera> cam;

  PanScene() {
    world.BuildContent([this](engine::World& w) {
      engine::GameObject& c = w.CreateObject("Main Camera");
      c.GetTransform().SetPosition(glm::vec3(0.0f, 30.0f, -40.0f));
      c.GetTransform().SetEulerAngles(glm::vec3(35.0f, 0.0f, 0.0f));
      cam = c.AddComponent<engine::Camera>();
      pan = w.CreateObject("Pan").AddComponent<PerspectivePan>();
      pan->cam = cam;
      pan->groundZ = 0;
      pan->minX = -30;
      pan->maxX = 30;
    });
    world.Step(kFrame);
  }
  float CamX() const { return cam->GetTransform().GetPosition().x; }
  glm::vec2 Centre() const {
    return glm::vec2(static_cast<float>(world.screen.width) / 2, static_cast<float>(world.screen.height) / 2);
  }
  void Press(glm::vec2 p) {
    world.input.QueuePress(p);
    world.Step(kFrame);
  }
  void Move(glm::vec2 p) {
    world.input.QueueMove(p);
    world.Step(kFrame);
  }
};

TEST(PerspectivePanTest, APressWithoutMovementKeepsTheCamera) {
  PanScene s;
  s.Press(s.Centre() + glm::vec2(200, -300));
  EXPECT_EQ(s.CamX(), 0.0f);
  for (int f = 0; f < 5; ++f) s.world.Step(kFrame);
  EXPECT_NEAR(s.CamX(), 0.0f, 1e-5f);
  EXPECT_EQ(s.cam->GetTransform().GetPosition().y, 30.0f);
}

TEST(PerspectivePanTest, ADragKeepsTheGroundPointUnderTheFinger) {
  PanScene s;
  s.Press(s.Centre());
  const glm::vec3 grabbed = s.pan->touchStart;
  EXPECT_NEAR(grabbed.z, 0.0f, 1e-4f);
  s.Move(s.Centre() + glm::vec2(150, 0));
  EXPECT_LT(s.CamX(), 0.0f);  // the finger went right, so the camera goes left
  const float afterDrag = s.CamX();
  s.world.Step(kFrame);
  EXPECT_NEAR(s.CamX(), afterDrag, 1e-4f);
  EXPECT_NEAR(s.pan->GetWorldPosition(0).x, grabbed.x, 1e-3f);
  EXPECT_EQ(s.cam->GetTransform().GetPosition().y, 30.0f);
  EXPECT_EQ(s.cam->GetTransform().GetPosition().z, -40.0f);

  // Released: the camera stays where the drag left it.
  s.world.input.QueueRelease();
  s.world.Step(kFrame);
  s.Move(s.Centre());
  EXPECT_NEAR(s.CamX(), afterDrag, 1e-4f);
}

TEST(PerspectivePanTest, DraggingPastABoundLeavesTheCameraJustInside) {
  struct Case {
    float dx;
    float expected;
  };
  for (const Case c : {Case{-4000.0f, 30.0f - 0.01f}, Case{4000.0f, -30.0f + 0.01f}}) {
    PanScene s;
    s.Press(s.Centre());
    for (int k = 1; k <= 10; ++k) s.Move(s.Centre() + glm::vec2(c.dx * static_cast<float>(k) / 10, 0));
    EXPECT_NEAR(s.CamX(), c.expected, 1e-4f) << c.dx;
  }
}

TEST(PerspectivePanTest, APlaneTheRayMissesGivesTheRayOrigin) {
  PanScene s;
  s.world.input.QueueMove(s.Centre());
  s.world.Step(kFrame);
  // The camera looks forward and down, away from a plane behind it.
  EXPECT_EQ(s.pan->GetWorldPosition(-100.0f), s.cam->GetTransform().GetPosition());
  nlohmann::json out;
  s.pan->Dump(out);
  EXPECT_EQ(out["cameraX"], 0.0f);
}

}  // namespace
