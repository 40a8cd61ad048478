// The courier camera's view of the first road on a 1080x1920 phone: a scooter and a customer are
// big enough to read at a glance (about 40 pixels tall or more). Headless: the meshes' boxes are
// projected by the scene's camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <glm/glm.hpp>

#include "delivery/HumanMusteri.h"
#include "fleet/SpeedUp.h"
#include "platform/Camera.h"
#include "platform/MemoryPrefs.h"
#include "platform/MeshRenderer.h"
#include "platform/SkinnedMeshRenderer.h"
#include "platform/World.h"
#include "shell/UIManager.h"

namespace {

// Screen height in pixels of everything `o` draws (its meshes' unit boxes, projected).
float DrawnHeight(const engine::GameObject& o, const engine::Camera& camera) {
  float lo = 1e9f, hi = -1e9f;
  auto project = [&](const engine::Component& r) {
    if (!r.GetGameObject().IsActiveInHierarchy()) return;
    const glm::mat4 m = r.GetTransform().LocalToWorldMatrix();
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
      const float y = camera.WorldToScreenPoint(glm::vec3(m * glm::vec4(corner, 1))).y;
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
  };
  for (const engine::MeshRenderer* r : o.GetComponentsInChildren<engine::MeshRenderer>()) project(*r);
  for (const engine::SkinnedMeshRenderer* r : o.GetComponentsInChildren<engine::SkinnedMeshRenderer>()) project(*r);
  return hi - lo;
}

TEST(CourierViewTest, AScooterAndACustomerReadAtAGlanceOnThePhoneScreen) {
  engine::MemoryPrefs prefs;
  engine::WorldConfig c;
  c.prefs = &prefs;
  c.buildScenes = {"courier"};
  c.screen = {1080, 1920};
  engine::World world(c);
  world.BuildScene(0);
  world.Step(1.0f / 60);
  world.FindObjectOfType<UIManager>()->TapToStart();
  for (int i = 0; i < 120; ++i) world.Step(1.0f / 60);
  const engine::Camera& camera = engine::Camera::MainChecked();
  const SpeedUp* fleet = world.FindObjectOfType<SpeedUp>();
  ASSERT_NE(fleet, nullptr);
  ASSERT_FALSE(fleet->_Motors.empty());
  EXPECT_GE(DrawnHeight(*fleet->_Motors.at(0), camera), 40.0f) << "the first scooter";
  const HumanMusteri* customer = world.FindObjectOfType<HumanMusteri>();
  ASSERT_NE(customer, nullptr);
  EXPECT_GE(DrawnHeight(customer->GetGameObject(), camera), 40.0f) << "a customer in the queue";
}

}  // namespace
