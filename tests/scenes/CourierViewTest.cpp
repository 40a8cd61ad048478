// The courier camera's view of the first road on a 1080x1920 phone: a scooter and a customer are
// big enough to read at a glance (about 40 pixels tall or more); and each road's view, as it
// starts, shows that road's depot whole, on a 9:16 phone and on taller ones. Headless: the meshes'
// boxes are projected by the scene's camera.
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

// The screen box of everything `o` draws (its meshes' unit boxes, projected): lower-left and
// upper-right corners, pixels.
struct Box {
  glm::vec2 lo{1e9f}, hi{-1e9f};
};
Box DrawnBox(const engine::GameObject& o, const engine::Camera& camera, bool includeInactive = false) {
  Box box;
  auto project = [&](const engine::Component& r) {
    if (!includeInactive && !r.GetGameObject().IsActiveInHierarchy()) return;
    const glm::mat4 m = r.GetTransform().LocalToWorldMatrix();
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
      const glm::vec2 p(camera.WorldToScreenPoint(glm::vec3(m * glm::vec4(corner, 1))));
      box.lo = glm::min(box.lo, p);
      box.hi = glm::max(box.hi, p);
    }
  };
  for (const engine::MeshRenderer* r : o.GetComponentsInChildren<engine::MeshRenderer>(includeInactive)) project(*r);
  for (const engine::SkinnedMeshRenderer* r : o.GetComponentsInChildren<engine::SkinnedMeshRenderer>(includeInactive))
    project(*r);
  return box;
}
float DrawnHeight(const engine::GameObject& o, const engine::Camera& camera) {
  const Box box = DrawnBox(o, camera);
  return box.hi.y - box.lo.y;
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

TEST(CourierViewTest, EachRoadsViewStartsWithItsDepotWholeOnTheScreen) {
  for (const glm::ivec2 size : {glm::ivec2(1080, 1920), glm::ivec2(1170, 2532), glm::ivec2(1080, 2400)}) {
    engine::MemoryPrefs prefs;
    engine::WorldConfig c;
    c.prefs = &prefs;
    c.buildScenes = {"courier"};
    c.screen = {size.x, size.y};
    engine::World world(c);
    world.BuildScene(0);
    world.Step(1.0f / 60);
    const engine::GameObject* cams = world.FindWithTag("PathCams");
    const engine::GameObject* depots = world.Find("Depots");
    ASSERT_TRUE(cams && depots);
    ASSERT_EQ(cams->GetTransform().ChildCount(), depots->GetTransform().ChildCount());
    for (int k = 0; k < cams->GetTransform().ChildCount(); ++k) {
      const engine::Camera& camera = cams->Child(k).GetComponentChecked<engine::Camera>();
      const Box box = DrawnBox(depots->Child(k), camera, true);
      EXPECT_TRUE(box.lo.x >= 0 && box.hi.x <= static_cast<float>(size.x) && box.lo.y >= 0 &&
                  box.hi.y <= static_cast<float>(size.y))
          << "depot " << k << " at " << size.x << "x" << size.y << ": (" << box.lo.x << ", " << box.lo.y << ") to ("
          << box.hi.x << ", " << box.hi.y << ")";
    }
  }
}

}  // namespace
