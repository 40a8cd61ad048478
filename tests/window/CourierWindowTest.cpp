// The courier scene drawn by the renderer in this process at 540x960, checked at the pixels that
// matter: the start overlay, a motor where the camera projects it, night against day, dimmed prices,
// the road even where its straights meet its bends (on a phone's and a tablet's screen too).
// Needs a display (xvfb-run -a in CI) and skips without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "economy/MoneyManager.h"
#include "fleet/SpeedUp.h"
#include "platform/Camera.h"
#include "platform/MemoryPrefs.h"
#include "platform/RectTransform.h"
#include "platform/World.h"
#include "platform/window/GlfwBackend.h"
#include "platform/window/Renderer.h"
#include "scenes/CourierValues.h"
#include "shell/UIManager.h"
#include "tests/support/OffscreenRendererTest.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr float kFrame = 1.0f / 60;

// RGBA rows from the bottom, as the renderer reads them back; (x, y) in the world's screen pixels.
struct Frame {
  std::vector<std::uint8_t> rgba;

  glm::vec3 At(int x, int y) const {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) throw std::out_of_range("pixel outside the frame");
    const std::uint8_t* p = &rgba.at((static_cast<std::size_t>(y) * kWidth + x) * 4);
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
  }
  // Mean colour of the pixels inside `r`, clipped to the frame.
  glm::vec3 Mean(engine::Rect r) const {
    const int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
    const int x1 = std::min(kWidth, static_cast<int>(r.XMax())), y1 = std::min(kHeight, static_cast<int>(r.YMax()));
    if (x1 <= x0 || y1 <= y0) throw std::out_of_range("empty region");
    glm::dvec3 sum(0);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += glm::dvec3(At(x, y));
    return glm::vec3(sum / static_cast<double>((x1 - x0) * (y1 - y0)));
  }
  float Brightness(engine::Rect r) const {
    const glm::vec3 m = Mean(r);
    return (m.x + m.y + m.z) / 3;
  }
};

std::string Show(glm::vec3 c) {
  return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ")";
}

// The courier scene as the game builds it, with a store of its own.
struct CourierGame {
  engine::MemoryPrefs prefs;
  std::unique_ptr<engine::World> world;

  explicit CourierGame(glm::ivec2 size = {kWidth, kHeight}) {
    engine::WorldConfig c;
    c.prefs = &prefs;
    c.buildScenes = {"demo", "courier"};
    c.screen = {size.x, size.y};
    world = std::make_unique<engine::World>(c);
    world->BuildScene(1);
    Run(2 * kFrame);
  }
  void Run(float seconds) {
    const int frames = static_cast<int>(std::ceil(seconds / kFrame - 1e-3f));
    for (int i = 0; i < frames; ++i) world->Step(kFrame);
  }
  void Start() {
    UIManager* ui = world->FindObjectOfType<UIManager>();
    if (!ui) throw std::runtime_error("the courier scene has no UIManager");
    ui->TapToStart();
    Run(2 * kFrame);
  }
  engine::Rect RectOf(const std::string& path) const {
    engine::GameObject* o = world->Find(path);
    if (!o) throw std::runtime_error("no " + path + " in the courier scene");
    return o->GetComponent<engine::RectTransform>()->GetScreenRect();
  }
};

// The suite shares one hidden window (see OffscreenRendererTest).
class CourierWindowTest : public testsupport::OffscreenRendererTest {
 protected:
  static Frame Draw(engine::World& world) { return {renderer->RenderToPixels(world, kWidth, kHeight)}; }
};

// The middle of the screen: the 3D view, clear of the wallet above and the upgrade panel below.
const engine::Rect kPlayArea{60, 380, 420, 260};

TEST_F(CourierWindowTest, TheStartOverlayIsDrawnUntilTheFirstTap) {
  CourierGame game;
  engine::GameObject* start = game.world->Find("FullscreenButton");
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(start->IsActiveInHierarchy());
  const engine::Rect rect = game.RectOf("FullscreenButton");
  // A band of the 3D view inside the overlay, away from its label and hand.
  const engine::Rect region{rect.x + 40, rect.y + rect.height * 0.62f, rect.width - 80, rect.height * 0.08f};
  const glm::vec3 before = Draw(*game.world).Mean(region);
  game.Start();
  EXPECT_FALSE(start->IsActiveInHierarchy());
  const glm::vec3 after = Draw(*game.world).Mean(region);
  // The overlay darkens what lies under it; without it the same band is clearly brighter.
  EXPECT_GT(after.x + after.y + after.z, before.x + before.y + before.z + 0.15f)
      << "before " << Show(before) << " after " << Show(after);
}

TEST_F(CourierWindowTest, TheFirstMotorIsDrawnWhereTheCameraProjectsIt) {
  CourierGame game;
  game.Start();
  game.Run(2);
  SpeedUp* fleet = game.world->FindObjectOfType<SpeedUp>();
  ASSERT_NE(fleet, nullptr);
  ASSERT_FALSE(fleet->_Motors.empty());
  engine::GameObject& motor = *fleet->_Motors.at(0);
  engine::Camera* camera = engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  const glm::vec3 p = camera->WorldToScreenPoint(motor.GetTransform().GetPosition());
  ASSERT_GT(p.z, 0) << "the motor is behind the camera";
  ASSERT_TRUE(p.x >= 8 && p.x < kWidth - 8 && p.y >= 8 && p.y < kHeight - 8) << p.x << "," << p.y;
  // A small window around the projected point: the motor covers part of it, so some pixels there
  // must change when it is hidden.
  const int cx = static_cast<int>(p.x), cy = static_cast<int>(p.y);
  const Frame with = Draw(*game.world);
  motor.SetActive(false);
  const Frame without = Draw(*game.world);
  motor.SetActive(true);
  int changed = 0;
  for (int y = cy - 8; y < cy + 8; ++y)
    for (int x = cx - 8; x < cx + 8; ++x) changed += glm::length(with.At(x, y) - without.At(x, y)) > 0.1f ? 1 : 0;
  EXPECT_GE(changed, 30) << "at " << p.x << "," << p.y << ": centre with " << Show(with.At(cx, cy)) << " without "
                         << Show(without.At(cx, cy));
}

TEST_F(CourierWindowTest, TheNightFrameIsDarkerThanTheDayFrame) {
  CourierGame game;
  game.Start();
  game.Run(5);
  const float day = Draw(*game.world).Brightness(kPlayArea);
  game.Run(27);
  const float night = Draw(*game.world).Brightness(kPlayArea);
  EXPECT_LT(night, day * 0.8f) << "day " << day << " night " << night;
  // Night, not a black screen: the play area keeps a third of its daytime brightness.
  EXPECT_GT(night, day / 3) << "day " << day << " night " << night;
}

TEST_F(CourierWindowTest, AnUnaffordablePriceIsDimmerThanAnAffordableOne) {
  CourierGame game;
  game.Start();
  ASSERT_EQ(game.prefs.GetFloat("Money"), 0.0f);
  engine::GameObject* card = game.world->Find("Upgrade1");
  ASSERT_NE(card, nullptr);
  const engine::Rect price = card->Child("MoneyBg").GetComponent<engine::RectTransform>()->GetScreenRect();
  const float broke = Draw(*game.world).Brightness(price);
  MoneyManager::Instance()->IncreaseMoneyAndWrite(100000);
  game.Run(kFrame);
  const float rich = Draw(*game.world).Brightness(price);
  EXPECT_LT(broke, rich - 0.05f) << "broke " << broke << " rich " << rich;
}

// Along the road through each place where a straight meets its bend the road is one even grey: no
// line runs across it there, neither the grass under a straight's end nor a box's end lit unlike
// its top (each showed on some screens). A phone's and a tablet's screen, whose 3D views are
// stretched differently.
TEST_F(CourierWindowTest, TheRoadIsEvenWhereItsStraightsMeetItsBends) {
  namespace v = courier::values;
  const float right = v::kLoopStep, depth = v::kLoopDepth, r = v::kCornerRadius;
  // Each straight's two ends on its middle line, and the direction along it.
  const struct {
    glm::vec3 at, along;
  } ends[] = {{{r, 0, 0}, {1, 0, 0}},     {{right - r, 0, 0}, {1, 0, 0}},
              {{r, 0, depth}, {1, 0, 0}}, {{right - r, 0, depth}, {1, 0, 0}},
              {{0, 0, r}, {0, 0, 1}},     {{0, 0, depth - r}, {0, 0, 1}},
              {{right, 0, r}, {0, 0, 1}}, {{right, 0, depth - r}, {0, 0, 1}}};
  for (const glm::ivec2 size : {glm::ivec2(720, 1280), glm::ivec2(1536, 2048)}) {
    CourierGame game(size);
    game.Start();
    game.Run(0.5f);
    engine::World& world = *game.world;
    // Only the road: no overlay, no scooter on it.
    world.Find("Canvas")->SetActive(false);
    for (const auto& motor : world.FindObjectOfType<SpeedUp>()->_Motors) motor->SetActive(false);
    const std::vector<std::uint8_t> rgba = renderer->RenderToPixels(world, size.x, size.y);
    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const auto brightness = [&](glm::vec3 world) {
      const glm::vec3 p = camera->WorldToScreenPoint(world);
      const std::size_t i =
          (static_cast<std::size_t>(p.y) * static_cast<std::size_t>(size.x) + static_cast<std::size_t>(p.x)) * 4;
      return (rgba.at(i) + rgba.at(i + 1) + rgba.at(i + 2)) / (3 * 255.0f);
    };
    for (const auto& end : ends) {
      float lo = 1, hi = 0;
      for (float t = -0.8f; t <= 0.8f; t += 0.02f) {
        const float b = brightness(end.at + end.along * t);
        lo = std::min(lo, b);
        hi = std::max(hi, b);
      }
      EXPECT_LT(hi - lo, 0.04f) << size.x << "x" << size.y << ": across the road at (" << end.at.x << ", " << end.at.z
                                << ") the brightness runs from " << lo << " to " << hi;
    }
  }
}

}  // namespace
