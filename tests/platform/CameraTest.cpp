// Tests for the camera: world -> screen projection, screen -> world rays, the renderer matrices
// agreeing with the projection, and finding the main camera.
#include "platform/Camera.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Shapes.h"

namespace {

using namespace engine;

WorldConfig Screen(int w, int h) {
  WorldConfig c;
  c.screen = {w, h};
  return c;
}

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// A camera above the ground, turned and tilted down like a game camera.
struct CameraScene {
  World world{Screen(1000, 2000)};
  Camera* camera = nullptr;
  explicit CameraScene(bool orthographic = false) {
    GameObject& o = world.CreateObject("Camera");
    o.GetTransform().SetPosition({3, 10, -8});
    o.GetTransform().SetRotation(math::Euler({40, 25, 0}));
    camera = &o.AddComponent<Camera>();
    camera->orthographic = orthographic;
  }
  Transform& T() const { return camera->GetTransform(); }
};

TEST(CameraTest, PointStraightAheadIsTheScreenCentreAtItsDepth) {
  for (bool ortho : {false, true}) {
    CameraScene s(ortho);
    const glm::vec3 p = s.T().GetPosition() + s.T().Forward() * 7.0f;
    ExpectNear(s.camera->WorldToScreenPoint(p), {500, 1000, 7}, 1e-2f, ortho ? "orthographic" : "perspective");
  }
}

TEST(CameraTest, RightIsLargerXAndUpIsLargerY) {
  CameraScene s;
  const glm::vec3 ahead = s.T().GetPosition() + s.T().Forward() * 7.0f;
  const glm::vec3 centre = s.camera->WorldToScreenPoint(ahead);
  const glm::vec3 right = s.camera->WorldToScreenPoint(ahead + s.T().Right());
  const glm::vec3 up = s.camera->WorldToScreenPoint(ahead + s.T().Up());
  EXPECT_GT(right.x, centre.x + 1);
  EXPECT_NEAR(right.y, centre.y, 1e-2);
  EXPECT_GT(up.y, centre.y + 1);
  EXPECT_NEAR(up.x, centre.x, 1e-2);
  // The top edge of the view: tan(30°) × depth above the axis lands on the last pixel row.
  const glm::vec3 top = s.camera->WorldToScreenPoint(ahead + s.T().Up() * (7.0f * std::tan(30.0f * math::kDeg2Rad)));
  EXPECT_NEAR(top.y, 2000, 1e-1);
}

TEST(CameraTest, ScreenPointRayHitsTheGroundWhereTheWorldPointWas) {
  const std::vector<glm::vec3> groundPoints = {{3, 0, 2}, {0, 0, 0}, {7, 0, 5}, {-1, 0, 9}, {4.5f, 0, 1.5f}};
  for (bool ortho : {false, true}) {
    CameraScene s(ortho);
    for (const glm::vec3& p : groundPoints) {
      const glm::vec3 screen = s.camera->WorldToScreenPoint(p);
      const Ray ray = s.camera->ScreenPointToRay({screen.x, screen.y});
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5);
      const std::optional<float> t = RayPlane(ray, {0, 1, 0}, {0, 0, 0});
      ASSERT_TRUE(t.has_value()) << (ortho ? "orthographic" : "perspective");
      ExpectNear(ray.GetPoint(*t), p, 1e-3f, ortho ? "orthographic" : "perspective");
    }
  }
}

TEST(CameraTest, PerspectiveRayStartsAtTheCamera) {
  CameraScene s;
  const Ray ray = s.camera->ScreenPointToRay({500, 1000});
  ExpectNear(ray.origin, s.T().GetPosition(), 1e-5f, "origin");
  ExpectNear(ray.direction, s.T().Forward(), 1e-5f, "direction");
}

TEST(CameraTest, PointsBehindOrBesideTheCameraGiveFiniteValues) {
  CameraScene s;
  const glm::vec3 behind = s.camera->WorldToScreenPoint(s.T().GetPosition() - s.T().Forward() * 5.0f + s.T().Right());
  EXPECT_NEAR(behind.z, -5.0f, 1e-4);
  EXPECT_LT(behind.x, 500);  // mirrored: right of the axis comes out on the left
  const glm::vec3 inPlane = s.camera->WorldToScreenPoint(s.T().GetPosition() + s.T().Right());
  const glm::vec3 atCamera = s.camera->WorldToScreenPoint(s.T().GetPosition());
  for (const glm::vec3& v : {behind, inPlane, atCamera})
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(v[i]));
}

TEST(CameraTest, RendererMatricesAgreeWithWorldToScreenPoint) {
  for (bool ortho : {false, true}) {
    CameraScene s(ortho);
    const glm::mat4 pv = s.camera->ProjectionMatrix(s.camera->Aspect()) * s.camera->ViewMatrix();
    for (const glm::vec3& p : {glm::vec3(3, 0, 2), glm::vec3(0, 1, 0), glm::vec3(6, 2, 8)}) {
      const glm::vec4 clip = pv * glm::vec4(p, 1.0f);
      const glm::vec3 ndc = glm::vec3(clip) / clip.w;
      const glm::vec3 expected = s.camera->WorldToScreenPoint(p);
      EXPECT_NEAR((ndc.x + 1) * 500, expected.x, 1e-2) << (ortho ? "orthographic" : "perspective");
      EXPECT_NEAR((ndc.y + 1) * 1000, expected.y, 1e-2) << (ortho ? "orthographic" : "perspective");
    }
    // Depth runs from -1 on the near plane to +1 on the far plane.
    const glm::vec3 eye = s.T().GetPosition(), fwd = s.T().Forward();
    for (auto [dist, depth] : {std::pair{s.camera->nearClip, -1.0f}, std::pair{s.camera->farClip, 1.0f}}) {
      const glm::vec4 clip = pv * glm::vec4(eye + fwd * dist, 1.0f);
      EXPECT_NEAR(clip.z / clip.w, depth, 1e-3) << (ortho ? "orthographic" : "perspective");
    }
  }
}

// A camera set up for a 9:16 screen keeps its width on a taller one (1:2 here): the view grows
// upwards and downwards, the point at its side stays on the last pixel column, and taps, pixels
// and the renderer's matrices still agree. On a screen wider than 9:16 the field of view holds.
TEST(CameraTest, ANarrowestShapeKeepsTheViewsWidthOnATallerScreen) {
  const float reference = 9.0f / 16.0f;
  for (bool ortho : {false, true}) {
    const char* what = ortho ? "orthographic" : "perspective";
    CameraScene s(ortho);
    s.camera->minAspect = reference;
    const float depth = 7.0f;
    const glm::vec3 ahead = s.T().GetPosition() + s.T().Forward() * depth;
    const float halfHeight = ortho ? s.camera->orthographicSize : depth * std::tan(30.0f * math::kDeg2Rad);
    const glm::vec3 side = s.camera->WorldToScreenPoint(ahead + s.T().Right() * (halfHeight * reference));
    EXPECT_NEAR(side.x, 1000, 0.5f) << what;
    // Taller than the field of view: the top row is further up, by 16:9 over 2:1.
    const glm::vec3 top = s.camera->WorldToScreenPoint(ahead + s.T().Up() * halfHeight);
    EXPECT_NEAR(top.y, 1000 + 1000 * 0.5f / reference, 0.5f) << what;
    const glm::vec3 p{3, 0, 2};
    const glm::vec3 screen = s.camera->WorldToScreenPoint(p);
    const Ray ray = s.camera->ScreenPointToRay({screen.x, screen.y});
    ExpectNear(ray.GetPoint(*RayPlane(ray, {0, 1, 0}, {0, 0, 0})), p, 1e-3f, what);
    const glm::vec4 clip = s.camera->ProjectionMatrix(s.camera->Aspect()) * s.camera->ViewMatrix() * glm::vec4(p, 1);
    EXPECT_NEAR((clip.x / clip.w + 1) * 500, screen.x, 1e-2) << what;
    EXPECT_NEAR((clip.y / clip.w + 1) * 1000, screen.y, 1e-2) << what;
    // A square screen is wider than the narrowest shape: the field of view holds there.
    s.world.screen = {1000, 1000};
    EXPECT_NEAR(s.camera->WorldToScreenPoint(ahead + s.T().Up() * halfHeight).y, 1000, 0.5f) << what;
  }
}

TEST(CameraTest, MainPrefersTheTaggedActiveCamera) {
  World w(Screen(1000, 2000));
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_THROW(Camera::MainChecked(), MissingObjectError);
  Camera& first = w.CreateObject("Overview").AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), &first);
  GameObject& tagged = w.CreateObject("Main");
  tagged.tag = "MainCamera";
  Camera& main = tagged.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), &main);
  main.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &first);
  main.SetEnabled(true);
  tagged.SetActive(false);
  EXPECT_EQ(Camera::Main(), &first);
  first.GetGameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(CameraTest, DumpShowsFieldOfViewAndPosition) {
  CameraScene s;
  s.camera->fieldOfView = 45;
  nlohmann::json out;
  s.camera->Dump(out);
  EXPECT_EQ(out["fieldOfView"], 45.0);
  EXPECT_EQ(out["position"], nlohmann::json::array({3.0, 10.0, -8.0}));
}

}  // namespace
