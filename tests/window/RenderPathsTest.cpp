// The renderer's faster ways of drawing against their plain versions: each one, switched off in
// RendererSettings, must leave the picture as it was. Frames of the courier scene that between
// them use every shape kind and every kind of light: the start overlay with its pointing hand,
// the first night with lamps and headlights, and the late game with a full fleet. Needs a display
// (xvfb-run -a in CI) and skips without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/LateCourierGame.h"
#include "platform/MemoryPrefs.h"
#include "platform/World.h"
#include "platform/window/Renderer.h"
#include "platform/window/UiPrograms.h"
#include "shell/UIManager.h"
#include "tests/support/OffscreenRendererTest.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr float kFrame = 1.0f / 60;

struct Difference {
  int largest = 0;     // of any channel of any pixel, 0..255
  double changed = 0;  // share of pixels with a channel more than 8 apart
};

Difference Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  Difference d;
  std::size_t changed = 0;
  for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    int pixel = 0;
    for (std::size_t c = 0; c < 3; ++c) pixel = std::max(pixel, std::abs(int{a[i + c]} - int{b[i + c]}));
    d.largest = std::max(d.largest, pixel);
    if (pixel > 8) ++changed;
  }
  d.changed = static_cast<double>(changed) / static_cast<double>(a.size() / 4);
  return d;
}

// A courier game with a store of its own, stepped to a moment worth drawing.
std::unique_ptr<engine::World> CourierAt(engine::MemoryPrefs& prefs, bool start, float seconds) {
  engine::WorldConfig c;
  c.prefs = &prefs;
  c.buildScenes = {"demo", "courier"};
  c.screen = {kWidth, kHeight};
  auto world = std::make_unique<engine::World>(c);
  world->BuildScene(1);
  world->Step(kFrame);
  if (start) world->FindObjectOfType<UIManager>()->TapToStart();
  for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) world->Step(kFrame);
  return world;
}

struct Path {
  const char* name;
  std::function<void(engine::RendererSettings&)> plain;  // switches the faster way off
  float sceneScale = 1;  // for both pictures: a way that works on a 3D scene drawn at fewer pixels
  // What may differ: no channel more than `largest` apart, and at most `changed` of the pixels by
  // more than 8/255 (a coarser sphere's outline moves by part of a pixel).
  int largest = 3;
  double changed = 0;
};

const Path kPaths[] = {
    {"program per light count", [](engine::RendererSettings& s) { s.programPerLightCount = false; }},
    {"program per shape group", [](engine::RendererSettings& s) { s.programPerShapeGroup = false; }},
    {"meshes outside the view left out", [](engine::RendererSettings& s) { s.cullOutsideView = false; }},
    {"soft backdrop drawn with the scene", [](engine::RendererSettings& s) { s.softBackdropWithScene = false; }, 0.6f},
    {"small spheres with fewer triangles", [](engine::RendererSettings& s) { s.lowDetailBelowPixels = 0; }, 1, 255,
     0.002},
};

class RenderPathsTest : public testsupport::OffscreenRendererTest {
 protected:
  // The frame drawn with every faster way, and with one of them switched off.
  static void ExpectSamePicture(engine::World& world, const std::string& moment) {
    const engine::RendererSettings fast = renderer->settings;
    for (const Path& path : kPaths) {
      renderer->settings.sceneScale = path.sceneScale;
      const std::vector<std::uint8_t> reference = renderer->RenderToPixels(world, kWidth, kHeight);
      path.plain(renderer->settings);
      const std::vector<std::uint8_t> plain = renderer->RenderToPixels(world, kWidth, kHeight);
      renderer->settings = fast;
      const Difference d = Compare(reference, plain);
      // Rounding may differ by a step where the arithmetic was reordered, never more.
      EXPECT_LE(d.largest, path.largest) << moment << ", " << path.name;
      EXPECT_LE(d.changed, path.changed) << moment << ", " << path.name;
    }
  }
};

TEST(UiProgramsTest, QuadsSplitIntoRunsOfOneGroupInDrawingOrder) {
  using G = engine::UiPrograms::Group;
  // Kinds as the overlay shader numbers them: a card (box), its label (glyphs), a shade (soft),
  // the hand (plain, the only program with its distance field).
  EXPECT_EQ(engine::UiPrograms::GroupOf(1), G::Boxes);
  EXPECT_EQ(engine::UiPrograms::GroupOf(2), G::Boxes);
  EXPECT_EQ(engine::UiPrograms::GroupOf(3), G::Glyphs);
  for (int soft : {0, 4, 5, 6, 8, 9}) EXPECT_EQ(engine::UiPrograms::GroupOf(soft), G::Soft) << soft;
  EXPECT_EQ(engine::UiPrograms::GroupOf(7), G::Plain);
  EXPECT_EQ(engine::UiPrograms::GroupOf(42), G::Plain);
  const struct {
    std::vector<G> quads;
    std::vector<std::size_t> runStarts;
  } cases[] = {
      {{}, {}},
      {{G::Boxes}, {0}},
      {{G::Soft, G::Soft, G::Boxes, G::Boxes, G::Glyphs, G::Glyphs, G::Glyphs, G::Boxes}, {0, 2, 4, 7}},
      {{G::Glyphs, G::Plain, G::Glyphs}, {0, 1, 2}},
  };
  std::vector<engine::UiPrograms::Run> runs;
  for (const auto& c : cases) {
    engine::UiPrograms::SplitRuns(c.quads, runs);
    ASSERT_EQ(runs.size(), c.runStarts.size());
    std::size_t covered = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].first, c.runStarts[i]);
      EXPECT_EQ(runs[i].first, covered) << "runs leave no quad out and keep the order";
      for (std::size_t q = runs[i].first; q < runs[i].first + runs[i].count; ++q) EXPECT_EQ(c.quads[q], runs[i].group);
      covered += runs[i].count;
    }
    EXPECT_EQ(covered, c.quads.size());
  }
}

TEST_F(RenderPathsTest, TheStartOverlayWithItsHandLooksTheSame) {
  engine::MemoryPrefs prefs;
  auto world = CourierAt(prefs, false, 1);
  ExpectSamePicture(*world, "start overlay");
}

TEST_F(RenderPathsTest, TheFirstNightWithLampsAndHeadlightsLooksTheSame) {
  engine::MemoryPrefs prefs;
  auto world = CourierAt(prefs, true, 32);
  (void)renderer->RenderToPixels(*world, kWidth, kHeight);
  ASSERT_GT(renderer->LastStats().pointLights, 0) << "no lamp or headlight is lit at this moment";
  ExpectSamePicture(*world, "first night");
}

TEST_F(RenderPathsTest, TheSceneIsDrawnAtFewerPixelsOnlyOnLargeScreens) {
  const struct {
    int width, height;
    bool full;
  } cases[] = {{540, 960, true}, {600, 1066, true}, {720, 1280, false}, {1080, 1920, false}, {1170, 2532, false}};
  const engine::RendererSettings& s = renderer->settings;
  for (const auto& c : cases) {
    engine::MemoryPrefs prefs;
    engine::WorldConfig config;
    config.prefs = &prefs;
    config.buildScenes = {"demo", "courier"};
    config.screen = {c.width, c.height};
    engine::World world(config);
    world.BuildScene(1);
    world.Step(kFrame);
    (void)renderer->RenderToPixels(world, c.width, c.height);
    const engine::Renderer::Stats& stats = renderer->LastStats();
    const long drawn = long{stats.sceneWidth} * stats.sceneHeight;
    if (c.full) {
      EXPECT_EQ(stats.sceneWidth, c.width) << c.width << "x" << c.height;
      EXPECT_EQ(stats.sceneHeight, c.height) << c.width << "x" << c.height;
    } else {
      EXPECT_LE(drawn, s.maxScenePixels + c.width + c.height) << c.width << "x" << c.height;
      EXPECT_GT(drawn, s.maxScenePixels * 9 / 10) << c.width << "x" << c.height;
      // The shape stays the screen's.
      EXPECT_NEAR(static_cast<float>(stats.sceneWidth) / stats.sceneHeight, static_cast<float>(c.width) / c.height,
                  0.01f);
    }
  }
}

TEST_F(RenderPathsTest, TheLateGameLooksTheSame) {
  benchsupport::LateGame game(engine::ScreenState{kWidth, kHeight});
  ExpectSamePicture(game.world, "late game");
}

}  // namespace
