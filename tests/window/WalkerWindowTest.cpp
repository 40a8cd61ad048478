// The walker scene drawn by the renderer in this process at 540x960: each zone's sign shows its
// title above its price, where the camera projects them (world-space canvases are laid out); the
// view past the yard's near wall is land, not the sky's colour.
// Needs a display (xvfb-run -a in CI) and skips without one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Camera.h"
#include "platform/MemoryPrefs.h"
#include "platform/RectTransform.h"
#include "platform/World.h"
#include "tests/support/OffscreenRendererTest.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr float kFrame = 1.0f / 60;

class WalkerWindowTest : public testsupport::OffscreenRendererTest {};

// The walker scene as the game builds it, half a second in, with a store of its own.
struct WalkerGame {
  engine::MemoryPrefs prefs;
  std::unique_ptr<engine::World> world;
  WalkerGame() {
    engine::WorldConfig c;
    c.prefs = &prefs;
    c.buildScenes = {"walker"};
    c.screen = {kWidth, kHeight};
    world = std::make_unique<engine::World>(c);
    world->BuildScene(0);
    for (int i = 0; i < 30; ++i) world->Step(kFrame);
  }
};

// Pixels that differ between two frames within `radius` of (x, y).
int Changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, glm::vec2 at, int radius) {
  int changed = 0;
  for (int y = static_cast<int>(at.y) - radius; y < static_cast<int>(at.y) + radius; ++y)
    for (int x = static_cast<int>(at.x) - radius; x < static_cast<int>(at.x) + radius; ++x) {
      if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
      const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
      int d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c]));
      changed += d > 30 ? 1 : 0;
    }
  return changed;
}

TEST_F(WalkerWindowTest, EachZoneSignShowsItsTitleAboveItsPrice) {
  WalkerGame game;
  engine::World& world = *game.world;
  engine::Camera* camera = engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  for (const char* zone : {"GateZone", "ParkZone", "SpeedZone"}) {
    engine::GameObject* sign = world.Find(std::string(zone) + "/Canvas");
    ASSERT_NE(sign, nullptr) << zone;
    engine::GameObject& title = sign->Child("Title");
    engine::GameObject& price = sign->Child("TextMP");
    // Where the middle of each word's rect falls on the screen.
    auto middle = [&](engine::GameObject& o) {
      const engine::Rect r = o.GetComponent<engine::RectTransform>()->GetLocalRect();
      return camera->WorldToScreenPoint(o.GetTransform().TransformPoint({r.Center().x, r.Center().y, 0}));
    };
    const glm::vec3 t = middle(title);
    const glm::vec3 p = middle(price);
    ASSERT_GT(t.z, 0) << zone;
    EXPECT_GT(t.y, p.y + 8) << zone << ": the title is not above the price";
    const std::vector<std::uint8_t> all = renderer->RenderToPixels(world, kWidth, kHeight);
    // Each word is drawn where it is laid out: hiding it changes the pixels there and only there.
    for (engine::GameObject* word : {&title, &price}) {
      word->SetActive(false);
      const std::vector<std::uint8_t> without = renderer->RenderToPixels(world, kWidth, kHeight);
      word->SetActive(true);
      const glm::vec3 at = word == &title ? t : p;
      const glm::vec3 other = word == &title ? p : t;
      EXPECT_GE(Changed(all, without, at, 10), 12) << zone << "/" << word->name << " is not drawn at its place";
      EXPECT_EQ(Changed(all, without, other, 3), 0) << zone << "/" << word->name << " is drawn over the other word";
    }
  }
}

// The camera looks down over the near wall: the strip along the bottom of the screen, beside the
// joystick, shows the fields round the yard (green), not the sky's clear colour (blue) as if the
// yard floated.
TEST_F(WalkerWindowTest, TheViewPastTheNearWallIsLandNotSky) {
  WalkerGame game;
  engine::World& world = *game.world;
  const std::vector<std::uint8_t> pixels = renderer->RenderToPixels(world, kWidth, kHeight);
  int sky = 0, seen = 0;
  for (int y = 4; y < 40; y += 6)  // rows from the bottom
    for (int x = 4; x < kWidth; x += 8) {
      if (x > kWidth / 4 && x < kWidth * 3 / 4) continue;  // the joystick
      const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
      ++seen;
      sky += pixels[i + 2] > pixels[i + 1] ? 1 : 0;
    }
  EXPECT_EQ(sky, 0) << sky << " of " << seen << " pixels along the bottom are bluer than green";
}

}  // namespace
