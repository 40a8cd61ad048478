// Window front end: demo screenshots by the real `courier` (COURIER_BINARY) checked at the pixels
// that matter, the window loop, and the renderer in this process for lighting and Animator motion.
// They need a display (xvfb-run -a in CI) and skip without one, but for the no-display message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/RectTransform.h"
#include "platform/UiSystem.h"
#include "platform/World.h"
#include "platform/window/GlfwBackend.h"
#include "platform/window/Renderer.h"
#include "tests/support/CourierProcess.h"
#include "tests/support/OffscreenRendererTest.h"

namespace {

namespace fs = std::filesystem;
using Result = testsupport::ProcessResult;

using testsupport::HaveDisplay;

#define SKIP_WITHOUT_DISPLAY() \
  if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY; run under xvfb-run -a"

// An RGBA picture, rows from the top as in the file; At() takes engine coordinates (y up).
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;

  static Picture Load(const fs::path& path) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
    if (!data) throw std::runtime_error("cannot read the PNG " + path.string());
    p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
    stbi_image_free(data);
    return p;
  }
  static Picture FromBottomUp(const std::vector<std::uint8_t>& pixels, int w, int h) {
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.resize(pixels.size());
    for (int row = 0; row < h; ++row)
      std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row) * w * 4, w * 4,
                  p.rgba.begin() + static_cast<std::ptrdiff_t>(h - 1 - row) * w * 4);
    return p;
  }
  glm::vec3 At(int x, int y) const {
    const int row = height - 1 - y;
    if (x < 0 || x >= width || row < 0 || row >= height) throw std::out_of_range("pixel outside the picture");
    const unsigned char* p = &rgba[(static_cast<std::size_t>(row) * width + x) * 4];
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
  }
  glm::vec3 At(glm::vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
  float MeanBrightness() const {
    double sum = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
    return static_cast<float>(sum / (static_cast<double>(rgba.size()) / 4 * 3 * 255));
  }
};

float Distance(glm::vec3 a, glm::vec3 b) { return glm::length(a - b); }

// The demo's sky, the clear colour while its sun shines at full intensity.
const glm::vec3 kDemoSky{0.35f, 0.55f, 0.85f};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testsupport::MakeTempDir("courier-window-test"); }
  void TearDown() override { testsupport::RemoveDir(dir); }

  Result Run(const std::vector<std::string>& args, const std::string& input = "", bool unsetDisplay = false) {
    return testsupport::RunCourier(dir, args, input, unsetDisplay);
  }

  // A screenshot of the demo scene after `script` at 1080x1920.
  Picture Shot(const std::string& name, const std::string& script) {
    const fs::path png = dir / (name + ".png");
    const Result r = Run({"--scene", "demo", "--memory-prefs", "--script", "-", "--screenshot", png.string()}, script);
    if (r.exitCode != 0)
      throw std::runtime_error("courier --screenshot failed (" + std::to_string(r.exitCode) + "): " + r.err);
    return Picture::Load(png);
  }

  fs::path dir;
};

// The same demo world the binary runs, stepped the same way, to know where things are.
struct DemoWorld {
  engine::World world;
  explicit DemoWorld(double seconds) : world(Config()) {
    world.BuildScene(0);
    const int frames = static_cast<int>(std::ceil(seconds * 60 - 1e-9));
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60);
  }
  static engine::WorldConfig Config() {
    engine::WorldConfig c;
    c.screen = {1080, 1920};
    c.buildScenes = {"demo"};
    return c;
  }
  glm::vec2 ScreenPointOf(const std::string& name) {
    engine::GameObject* o = world.Find(name);
    if (!o) throw std::runtime_error("no " + name + " in the demo");
    const glm::vec3 p = engine::Camera::MainChecked().WorldToScreenPoint(o->GetTransform().GetPosition());
    return {p.x, p.y};
  }
};

TEST_F(WindowTest, WithoutADisplayItSaysSoAndPointsToHeadless) {
  const Result window = Run({"--memory-prefs", "--seconds", "1"}, "", true);
  EXPECT_EQ(window.exitCode, 1);
  EXPECT_NE(window.err.find("no display"), std::string::npos) << window.err;
  EXPECT_NE(window.err.find("--headless"), std::string::npos) << window.err;
  const Result shot = Run({"--memory-prefs", "--seconds", "1", "--screenshot", "x.png"}, "", true);
  EXPECT_EQ(shot.exitCode, 1);
  EXPECT_NE(shot.err.find("xvfb-run"), std::string::npos) << shot.err;
  EXPECT_FALSE(fs::exists(dir / "x.png"));
}

TEST_F(WindowTest, ScreenshotDrawsTheSceneWhereTheCameraProjectsIt) {
  SKIP_WITHOUT_DISPLAY();
  const Picture shot = Shot("demo", "wait 0.5\n");
  ASSERT_EQ(shot.width, 1080);
  ASSERT_EQ(shot.height, 1920);
  DemoWorld demo(0.5);
  // The sky is the skybox colour (the sun is at full intensity) where nothing stands.
  EXPECT_LT(Distance(shot.At(20, 1800), kDemoSky), 0.02f);
  // White lit objects where the camera projects them: the probe sphere and the crate cube.
  for (const char* name : {"Probe", "Crate"}) {
    const glm::vec2 p = demo.ScreenPointOf(name);
    const glm::vec3 c = shot.At(p);
    EXPECT_GT(c.x + c.y + c.z, 1.8f) << name << " at " << p.x << "," << p.y;
    EXPECT_LT(std::fabs(c.x - c.z), 0.12f) << name << " is not the white of its material";
  }
}

TEST_F(WindowTest, TheButtonIsDrawnAtItsRectAndItsLabelChangesAfterAClick) {
  SKIP_WITHOUT_DISPLAY();
  // Both pictures at frame 32: two plain frames against the two frames of the click.
  const Picture before = Shot("before", "wait 0.5\nframes 2\n");
  const Picture after = Shot("after", "wait 0.5\nclick CountButton\n");
  DemoWorld demo(0.5);
  const engine::Rect rect = demo.world.Find("CountButton")->GetComponent<engine::RectTransform>()->GetScreenRect();
  auto countIn = [](engine::Rect r, auto&& predicate) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); y += 2)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); x += 2) n += predicate(x, y) ? 1 : 0;
    return n;
  };
  const auto samples = [](engine::Rect r) { return static_cast<int>(r.width / 2) * static_cast<int>(r.height / 2); };
  // The button covers its rect (nothing but sky is behind it) and not the sky beside it.
  const engine::Rect inner{rect.x + 20, rect.y + 20, rect.width - 40, rect.height - 40};
  const int covered = countIn(inner, [&](int x, int y) { return Distance(before.At(x, y), kDemoSky) > 0.05f; });
  EXPECT_GT(covered, samples(inner) * 9 / 10);
  const engine::Rect left{rect.x - 120, rect.y, 80, rect.height}, right{rect.XMax() + 40, rect.y, 80, rect.height};
  for (const engine::Rect& beside : {left, right})
    EXPECT_EQ(countIn(beside, [&](int x, int y) { return Distance(before.At(x, y), kDemoSky) > 0.02f; }), 0);
  // Its label is light text on the button: "Clicks: 0", then "Clicks: 1".
  const int light = countIn(inner, [&](int x, int y) { return before.At(x, y).x > 0.85f; });
  EXPECT_GT(light, 30);
  const int changed = countIn(inner, [&](int x, int y) { return Distance(before.At(x, y), after.At(x, y)) > 0.2f; });
  EXPECT_GT(changed, 20) << "the label did not change with the click";
  // Only the label changed in the button: its edges are the same.
  const engine::Rect edge{rect.x + 10, rect.y + 10, 60, rect.height - 20};
  EXPECT_EQ(countIn(edge, [&](int x, int y) { return Distance(before.At(x, y), after.At(x, y)) > 0.02f; }), 0);
}

TEST_F(WindowTest, TheWindowRunsTheGameAndQuitsWithItsSecondsFlushingTheStore) {
  SKIP_WITHOUT_DISPLAY();
  const std::string prefs = (dir / "prefs.sqlite").string();
  for (int run = 1; run <= 2; ++run) {
    const Result r = Run({"--scene", "demo", "--prefs", prefs, "--seconds", "0.3", "--size", "270x480"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("frames per second"), std::string::npos) << r.err;
  }
  // Both runs quit the world, so the demo's run counter reached the store each time (the dump runs no frame).
  const Result dump = Run({"--headless", "--scene", "demo", "--prefs", prefs}, "dump\n");
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_NE(dump.out.find(R"("demoRuns":{"type":"int","value":2})"), std::string::npos) << dump.out.substr(0, 300);
}

// --- the renderer in this process ------------------------------------------------------------

// In-process cases share one hidden window (see OffscreenRendererTest).
class RendererTest : public testsupport::OffscreenRendererTest {
 protected:
  static Picture Draw(engine::World& world) {
    return Picture::FromBottomUp(renderer->RenderToPixels(world, kSize, kSize), kSize, kSize);
  }

  // A grey cube in front of the camera under a sun, and optionally a lamp beside it.
  static void BuildCube(engine::World& w, float sunIntensity, bool lamp) {
    // A square screen like the picture, so the sky fills it to the corners (no bars beside it).
    w.screen = {kSize, kSize};
    w.BuildContent([&](engine::World& world) {
      world.renderSettings.fog = false;
      engine::GameObject& camera = world.CreateObject("Main Camera");
      camera.tag = "MainCamera";
      camera.AddComponent<engine::Camera>();
      camera.GetTransform().SetPosition({0, 0, -4});
      engine::GameObject& sun = world.CreateObject("Sun");
      sun.AddComponent<engine::Light>().intensity = sunIntensity;
      sun.GetTransform().SetEulerAngles({20, 10, 0});
      engine::GameObject& cube = world.CreateObject("Cube");
      cube.AddComponent<engine::MeshRenderer>().material.color = {0.7f, 0.7f, 0.7f, 1};
      cube.GetTransform().SetEulerAngles({0, 30, 0});
      if (lamp) {
        engine::GameObject& l = world.CreateObject("Lamp");
        l.GetTransform().SetPosition({0, 0.5f, -1.5f});
        auto& light = l.AddComponent<engine::Light>();
        light.type = engine::LightType::Point;
        light.intensity = 2;
        light.range = 4;
      }
    });
    w.Step(1.0f / 60);
  }

  static constexpr int kSize = 128;
};

TEST_F(RendererTest, TheSceneDarkensWithTheMainLightAndLampsLightItAtNight) {
  SKIP_WITHOUT_DISPLAY();
  struct Case {
    const char* what;
    float sun;
    bool lamp;
    float cube = 0, sky = 0, mean = 0;
  };
  std::vector<Case> cases = {
      {"day", 1.0f, false}, {"dusk", 0.5f, false}, {"night", 0.0f, false}, {"night with a lamp", 0.0f, true}};
  for (Case& c : cases) {
    engine::World w;
    BuildCube(w, c.sun, c.lamp);
    const Picture p = Draw(w);
    const glm::vec3 cube = p.At(kSize / 2, kSize / 2), sky = p.At(2, kSize - 3);
    c.cube = cube.x + cube.y + cube.z;
    c.sky = sky.x + sky.y + sky.z;
    c.mean = p.MeanBrightness();
    EXPECT_EQ(renderer->LastStats().meshes, 1) << c.what;
  }
  EXPECT_GT(cases[0].cube, cases[1].cube + 0.2f);
  EXPECT_GT(cases[1].cube, cases[2].cube + 0.2f);
  EXPECT_GT(cases[0].sky, cases[2].sky + 0.5f) << "the sky dims with the main light";
  EXPECT_GT(cases[0].mean, cases[2].mean * 2);
  // Moonlight keeps a night without lamps clearly darker than the day but not black.
  EXPECT_LT(cases[2].cube, cases[0].cube * 0.6f) << "a night without lamps is dark";
  EXPECT_GT(cases[2].cube, cases[0].cube / 4) << "a night without lamps still shows the cube";
  EXPECT_GT(cases[3].cube, cases[2].cube + 0.3f) << "the lamp lights the cube";
  EXPECT_EQ(cases[3].sky, cases[2].sky) << "a lamp does not light the sky";
}

TEST_F(RendererTest, AnimatorParametersMoveObjectsOnlyOnTheScreen) {
  SKIP_WITHOUT_DISPLAY();
  struct Case {
    const char* what;
    void (*set)(engine::Animator&);
    bool moves;
  };
  const std::vector<Case> cases = {
      {"no parameter", [](engine::Animator&) {}, false},
      {"Control 1 bobs", [](engine::Animator& a) { a.SetInteger("Control", 1); }, true},
      {"Control 2 does not", [](engine::Animator& a) { a.SetInteger("Control", 2); }, false},
      {"Walk bobs", [](engine::Animator& a) { a.SetBool("Walk", true); }, true},
  };
  for (const Case& c : cases) {
    engine::World w;
    BuildCube(w, 1, false);
    // The scene's rules: walking (Control 1, or Walk) bobs.
    using Motion = engine::ScreenMotion;
    w.renderSettings.motions = {{"", Motion::Trigger::IntEquals, "Control", 1, Motion::Effect::Bob},
                                {"", Motion::Trigger::BoolTrue, "Walk", 1, Motion::Effect::Bob}};
    engine::GameObject& cube = *w.Find("Cube");
    c.set(cube.AddComponent<engine::Animator>());
    const glm::vec3 placed = cube.GetTransform().GetPosition();
    std::vector<Picture> frames;
    for (int i = 0; i < 3; ++i) {
      for (int k = 0; k < 5; ++k) w.Step(1.0f / 60);
      frames.push_back(Draw(w));
    }
    bool differ = false;
    for (std::size_t i = 1; i < frames.size(); ++i) differ = differ || frames[i].rgba != frames[0].rgba;
    EXPECT_EQ(differ, c.moves) << c.what;
    EXPECT_EQ(cube.GetTransform().GetPosition(), placed) << c.what << ": the renderer moved the object itself";
  }
}

}  // namespace
