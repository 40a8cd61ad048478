// Tests of LookAt: the object takes the main camera's world rotation every frame.
#include <gtest/gtest.h>

#include "WalkerFixture.h"
#include "platform/Camera.h"
#include "walker/LookAt.h"

namespace {

using namespace walkertest;

// The sign sits under a parent turned 70 degrees about y, so copying the camera's angles into the
// local rotation would miss by that turn. Comparing world rotations catches this.
TEST(LookAtTest, TurnsLikeTheMainCameraEveryFrame) {
  WalkerWorld s;
  Ref<GameObject> camera, sign;
  s.extra = [&](World& w) {
    GameObject& c = w.CreateObject("Main Camera");
    c.tag = "MainCamera";
    c.GetTransform().SetEulerAngles({50, 20, 0});
    c.AddComponent<engine::Camera>();
    camera = c;
    GameObject& parent = w.CreateObject("Zone");
    parent.GetTransform().SetEulerAngles({0, 70, 0});
    GameObject& label = w.CreateObject("Label", &parent.GetTransform());
    label.AddComponent<LookAt>();
    sign = label;
  };
  s.Build();
  EXPECT_LT(engine::math::Angle(sign->GetTransform().GetRotation(), camera->GetTransform().GetRotation()), 1e-3f);
  // A second camera pose, one frame later, shows that the rotation is taken again each frame and
  // not just at start-up.
  camera->GetTransform().SetEulerAngles({10, -45, 0});
  s.Frames(1);
  EXPECT_LT(engine::math::Angle(sign->GetTransform().GetRotation(), camera->GetTransform().GetRotation()), 1e-3f);
  EXPECT_EQ(s.failures, "");
}

// The fixture makes no camera of its own, so the one frame run by Build is enough to log a
// failure. The test looks only for the component's name in the log, not the full wording.
TEST(LookAtTest, WithoutACameraEachFrameFails) {
  WalkerWorld s;
  s.extra = [](World& w) { w.CreateObject("Label").AddComponent<LookAt>(); };
  s.Build();
  EXPECT_NE(s.failures.find("LookAt"), std::string::npos) << s.failures;
}

}  // namespace
