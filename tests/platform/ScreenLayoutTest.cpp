// Tests for resolution independence: the portrait column of ScreenFit, the CanvasScaler's scale
// with anchors keeping elements at their edges, the safe area (and the backdrops that ignore it),
// and world-space canvases laid out in their own rect. Headless: rects only.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/Canvas.h"
#include "platform/CanvasScaler.h"
#include "platform/Engine.h"
#include "platform/RectTransform.h"
#include "platform/ScreenFit.h"
#include "platform/UiSystem.h"

namespace {

using namespace engine;

TEST(ScreenFitTest, PortraitScreensAreUsedWholeAndLandscapeOnesHoldACentredColumn) {
  const struct {
    int w, h;
    ScreenFit expected;
  } cases[] = {
      {1080, 1920, {0, 0, 1080, 1920, {}}},  // a phone
      {1170, 2532, {0, 0, 1170, 2532, {}}},
      {1536, 2048, {0, 0, 1536, 2048, {}}},  // a 3:4 tablet, the widest shape shown whole
      {1280, 720, {370, 0, 540, 720, {}}},   // a desktop window: bars of 370 on both sides
      {2000, 1000, {625, 0, 750, 1000, {}}},
      {0, 0, {0, 0, 1, 1, {}}},  // a minimised window still gives a screen
  };
  for (const auto& c : cases) {
    const ScreenFit f = FitPortrait(c.w, c.h);
    EXPECT_EQ(f.x, c.expected.x) << c.w << "x" << c.h;
    EXPECT_EQ(f.y, c.expected.y) << c.w << "x" << c.h;
    EXPECT_EQ(f.width, c.expected.width) << c.w << "x" << c.h;
    EXPECT_EQ(f.height, c.expected.height) << c.w << "x" << c.h;
  }
}

TEST(ScreenFitTest, InsetsReachIntoTheColumnOnlyPastTheBars) {
  // A phone held upright: its notch and home bar fall on the game as they are.
  EXPECT_EQ(FitPortrait(1170, 2532, {0, 0, 141, 102}).safe, (Insets{0, 0, 141, 102}));
  // Landscape with a notch of 132 on the left: the 370 px bar covers it, nothing reaches the game.
  EXPECT_EQ(FitPortrait(1280, 720, {132, 0, 0, 63}).safe, (Insets{0, 0, 0, 63}));
  EXPECT_EQ(FitPortrait(1280, 720, {400, 0, 0, 0}).safe, (Insets{30, 0, 0, 0}));
}

struct Overlay {
  World world;
  GameObject* canvas;
  explicit Overlay(int w, int h) : world(Config(w, h)) {
    canvas = &world.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
  }
  static WorldConfig Config(int w, int h) {
    WorldConfig c;
    c.screen = {w, h};
    return c;
  }
  RectTransform& Add(const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                     glm::vec2 position, glm::vec2 size, GameObject* parent = nullptr) {
    GameObject& o = world.CreateObject(name, &(parent ? *parent : *canvas).GetTransform());
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
  }
  UiSystem& Ui() { return world.GetSystem<UiSystem>(); }
};

void ExpectRect(const Rect& r, Rect expected, const std::string& what) {
  EXPECT_NEAR(r.x, expected.x, 0.01f) << what;
  EXPECT_NEAR(r.y, expected.y, 0.01f) << what;
  EXPECT_NEAR(r.width, expected.width, 0.01f) << what;
  EXPECT_NEAR(r.height, expected.height, 0.01f) << what;
}

TEST(CanvasScalerTest, TheReferenceLayoutScalesToEveryScreenWithItsElementsAtTheirEdges) {
  // A wallet 36 px in from the top-left corner and a panel along the bottom, designed at 1080x1920.
  const struct {
    int w, h;
    float scale;
  } screens[] = {{1080, 1920, 1},       {540, 960, 0.5f},
                 {720, 1280, 2.0f / 3}, {1170, 2532, 1170.0f / 1080},
                 {1080, 2400, 1},       {1536, 2048, 2048.0f / 1920},
                 {540, 720, 0.375f}};
  for (const auto& s : screens) {
    Overlay o(s.w, s.h);
    RectTransform& wallet = o.Add("Wallet", {0, 1}, {0, 1}, {0, 1}, {36, -36}, {380, 110});
    RectTransform& panel = o.Add("Panel", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-40, 340});
    o.Ui().ForceLayout();
    const std::string at = std::to_string(s.w) + "x" + std::to_string(s.h);
    const float k = s.scale, W = static_cast<float>(s.w), H = static_cast<float>(s.h);
    ExpectRect(wallet.GetScreenRect(), {36 * k, H - 36 * k - 110 * k, 380 * k, 110 * k}, "wallet at " + at);
    ExpectRect(panel.GetScreenRect(), {20 * k, 30 * k, W - 40 * k, 340 * k}, "panel at " + at);
  }
}

TEST(CanvasScalerTest, TheSafeAreaKeepsTheOverlayClearOfTheNotchButNotItsBackdrops) {
  Overlay o(1170, 2532);
  RectTransform& wallet = o.Add("Wallet", {0, 1}, {0, 1}, {0, 1}, {36, -36}, {380, 110});
  RectTransform& hud = o.Add("Hud", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectTransform& dim = o.Add("Dim", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  dim.ignoreSafeArea = true;
  o.world.Step(0.02f);
  const int layouts = o.Ui().LayoutCount();
  o.Ui().SetSafeArea({0, 0, 141, 102});
  o.world.Step(0.02f);
  EXPECT_EQ(o.Ui().LayoutCount(), layouts + 1) << "new insets lay the overlay out again";
  const float k = 1170.0f / 1080;
  ExpectRect(o.Ui().SafeRect(), {0, 102, 1170, 2532 - 243}, "safe rect");
  ExpectRect(wallet.GetScreenRect(), {36 * k, 2532 - 141 - 36 * k - 110 * k, 380 * k, 110 * k}, "wallet");
  ExpectRect(hud.GetScreenRect(), {0, 102, 1170, 2532 - 243}, "stretched panel");
  ExpectRect(dim.GetScreenRect(), {0, 0, 1170, 2532}, "backdrop");
  o.world.Step(0.02f);
  EXPECT_EQ(o.Ui().LayoutCount(), layouts + 1) << "unchanged insets do not";
}

TEST(CanvasScalerTest, AWorldSpaceCanvasLaysItsChildrenOutInItsOwnRect) {
  Overlay o(1080, 1920);
  GameObject& sign = o.world.CreateObject("Sign");
  sign.GetTransform().SetLocalScale(glm::vec3(0.01f));
  sign.AddComponent<RectTransform>().sizeDelta = {400, 200};
  sign.AddComponent<Canvas>().worldSpace = true;
  RectTransform& title = o.Add("Title", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {400, 70}, &sign);
  RectTransform& price = o.Add("Price", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {400, 70}, &sign);
  RectTransform& bar = o.Add("Bar", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-40, 40}, &sign);
  o.world.Step(0.02f);
  EXPECT_FLOAT_EQ(title.GetTransform().GetLocalPosition().y, 100);
  EXPECT_FLOAT_EQ(price.GetTransform().GetLocalPosition().y, -100);
  EXPECT_FLOAT_EQ(bar.GetSize().x, 360);
  EXPECT_GT(title.GetTransform().GetPosition().y, price.GetTransform().GetPosition().y) << "title above the price";
}

}  // namespace
