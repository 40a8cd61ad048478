// Balance of the courier scene, played headless by a greedy bot: it taps start, taps the play area
// every 0.5 s and buys the cheapest upgrade it can, through the real hit test. It prints when it
// reached the first extra motor, the first merge and the last path; the bounds are loose on purpose.
// Also checks the geometry the balance rests on: lap length and which points each path passes.
// COURIER_BALANCE_TRACE=1 in the environment prints every purchase the bot makes (for tuning).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/BuildList.h"
#include "delivery/BoxPool.h"
#include "economy/Key.h"
#include "fleet/DepoManager.h"
#include "fleet/GManager.h"
#include "fleet/PerspectivePan.h"
#include "fleet/SpeedUp.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/MemoryPrefs.h"
#include "platform/PathCreator.h"
#include "platform/Prefs.h"
#include "platform/RectTransform.h"
#include "platform/UiSystem.h"
#include "scenes/CourierValues.h"

namespace {

using engine::GameObject;
using engine::World;

constexpr float kFrame = 1.0f / 60.0f;

int CourierIndex() {
  const std::vector<std::string> scenes = courier::BuildScenes();
  const auto it = std::find(scenes.begin(), scenes.end(), "courier");
  if (it == scenes.end()) throw std::runtime_error("the build list has no \"courier\" scene");
  return static_cast<int>(it - scenes.begin());
}

// One fresh player: an empty store and the courier scene.
struct Game {
  engine::MemoryPrefs prefs;
  std::unique_ptr<World> world;

  Game() {
    engine::WorldConfig config;
    config.prefs = &prefs;
    config.buildScenes = courier::BuildScenes();
    world = std::make_unique<World>(config);
    world->BuildScene(CourierIndex());
  }

  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) world->Step(kFrame);
  }
  // A finger: press, a frame, release, a frame.
  void Tap(glm::vec2 p) {
    world->input.QueuePress(p);
    world->Step(kFrame);
    world->input.QueueRelease();
    world->Step(kFrame);
  }
  void Click(const GameObject& button) {
    world->GetSystem<engine::UiSystem>().LayoutIfNeeded();
    Tap(button.GetComponent<engine::RectTransform>()->GetScreenRect().Center());
  }
  GameObject& Object(const char* name) const {
    GameObject* o = world->Find(name);
    if (!o) throw std::runtime_error(std::string("no active object ") + name);
    return *o;
  }
  float Money() const { return prefs.GetFloat(Key::Money); }
  int FleetSize() const { return world->FindObjectOfType<SpeedUp>()->_Motors.Count(); }
};

// Buys the cheapest shown, clickable upgrade that actually sells (the income button refuses until
// the tutorial reaches it, so a purchase counts only when the money went down).
bool BuyCheapest(Game& g) {
  struct Offer {
    GameObject* button;
    float price;
  };
  std::vector<Offer> offers;
  const char* prices[4] = {Key::Button1_Money, Key::Button2_Money, Key::Button3_Money, Key::Button4_Money};
  for (int n = 1; n <= 4; ++n) {
    GameObject* b = g.world->Find("Upgrade" + std::to_string(n));
    if (!b || !engine::UiSystem::IsClickable(*b->GetComponent<engine::Button>())) continue;
    offers.push_back({b, g.prefs.GetFloat(prices[n - 1])});
  }
  std::stable_sort(offers.begin(), offers.end(), [](const Offer& a, const Offer& b) { return a.price < b.price; });
  for (const Offer& o : offers) {
    const float before = g.Money();
    g.Click(*o.button);
    if (g.Money() < before) return true;
  }
  return false;
}

struct Milestones {
  std::optional<double> firstMotor, firstMerge, lastPath;
  int failures = 0;
};

Milestones PlayGreedily(double limitSeconds) {
  Game g;
  g.Run(0.5f);
  g.Click(g.Object("FullscreenButton"));
  const double start = g.world->time.time;
  Milestones m;
  const glm::vec2 playArea{540.0f, 1100.0f};
  while (g.world->time.time - start < limitSeconds && !m.lastPath) {
    g.Tap(playArea);
    const float moneyBefore = g.Money();
    if (BuyCheapest(g) && std::getenv("COURIER_BALANCE_TRACE"))
      std::printf("%7.1f s  %-8.0f paid %-6.0f fleet %d path %d levels %d %d %d %d\n", g.world->time.time - start,
                  moneyBefore, moneyBefore - g.Money(), g.FleetSize(), g.prefs.GetInt("whichPath"),
                  g.prefs.GetInt(Key::Button1_Level), g.prefs.GetInt(Key::Button2_Level),
                  g.prefs.GetInt(Key::Button3_Level), g.prefs.GetInt(Key::Button4_Level));
    g.Run(0.5f - 2 * kFrame);
    const double t = g.world->time.time - start;
    if (!m.firstMotor && g.FleetSize() >= 2) m.firstMotor = t;
    if (!m.firstMerge && g.prefs.GetInt(Key::Button2_Level) >= 2) m.firstMerge = t;
    if (!m.lastPath && g.prefs.GetInt("whichPath") == courier::values::kPathCount - 1) m.lastPath = t;
  }
  m.failures = static_cast<int>(g.world->FailureCount());
  return m;
}

std::string Minutes(const std::optional<double>& t) {
  if (!t) return "never";
  char text[32];
  std::snprintf(text, sizeof text, "%.0f s (%.1f min)", *t, *t / 60.0);
  return text;
}

}  // namespace

TEST(CourierBalanceTest, GreedyBotReachesTheMilestonesInTime) {
  const Milestones m = PlayGreedily(2 * 3600.0);
  std::printf("[ balance  ] first motor %s, first merge %s, last path %s\n", Minutes(m.firstMotor).c_str(),
              Minutes(m.firstMerge).c_str(), Minutes(m.lastPath).c_str());
  EXPECT_EQ(m.failures, 0) << "the scene should play without a single caught failure";
  ASSERT_TRUE(m.firstMotor && m.firstMerge && m.lastPath);
  EXPECT_LT(*m.firstMotor, 40.0);
  EXPECT_GT(*m.firstMerge, 60.0);
  EXPECT_LT(*m.firstMerge, 6 * 60.0);
  EXPECT_GT(*m.lastPath, 30 * 60.0);
  EXPECT_LT(*m.lastPath, 90 * 60.0);
}

// Path k must pass (within a trigger's reach) its own depot and delivery points 0 to 2k + 1, and
// its camera view, panned, must be able to show them above the upgrade panel.
TEST(CourierBalanceTest, EachPathPassesItsDepotAndItsOpenDeliveryPoints) {
  Game g;
  const GManager& gman = *g.world->FindObjectOfType<GManager>();
  const DepoManager& depots = *g.world->FindObjectOfType<DepoManager>(true);
  const BoxPool& pool = *g.world->FindObjectOfType<BoxPool>();
  const GameObject& cams = *g.world->FindWithTag("PathCams");
  const float lap = gman._Paths[0]->Child(0).GetComponentChecked<engine::PathCreator>().Path().Length();
  EXPECT_GT(lap / courier::values::kMotorSpeed, 8.0f);
  EXPECT_LT(lap / courier::values::kMotorSpeed, 10.0f);

  const float w = static_cast<float>(g.world->screen.width), h = static_cast<float>(g.world->screen.height);
  for (int k = 0; k < courier::values::kPathCount; ++k) {
    const engine::VertexPath& path = gman._Paths[k]->Child(0).GetComponentChecked<engine::PathCreator>().Path();
    std::vector<const GameObject*> stops = {&depots.DepoPoints[k]->Child("DepoTrigger")};
    for (int d = 0; d <= 2 * k + 1; ++d) stops.push_back(&pool.DeliveryPoints[d]->Child("DeliveryTrigger"));
    GameObject& view = cams.Child(k);
    const PerspectivePan& pan = view.GetComponentChecked<PerspectivePan>();
    for (const GameObject* stop : stops) {
      const glm::vec3 at = stop->GetTransform().GetPosition();
      const glm::vec3 onPath = path.GetClosestPointOnPath(at);
      EXPECT_LT(glm::length(glm::vec2(at.x - onPath.x, at.z - onPath.z)), 0.5f)
          << stop->GetTransform().GetParent()->GetGameObject().name << " is off path " << k;
      glm::vec3 camera = view.GetTransform().GetPosition();
      camera.x = std::clamp(at.x, pan.minX, pan.maxX);
      view.GetTransform().SetPosition(camera);
      const glm::vec3 seen = view.GetComponentChecked<engine::Camera>().WorldToScreenPoint(at);
      EXPECT_TRUE(seen.z > 0 && seen.x > 0 && seen.x < w && seen.y > 400 && seen.y < h)
          << stop->GetTransform().GetParent()->GetGameObject().name << " is out of view " << k << " at (" << seen.x
          << ", " << seen.y << ")";
    }
  }
}
