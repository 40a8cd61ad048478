// LateCourierGame: the real courier scene late in a game, shared by the benchmarks that time its
// frame step and its drawing: the last path, every delivery point open, the fleet at its limit
// and the speed boost tapped every quarter second. The store is prepared in memory as a long game
// would have left it. Header-only; the allocation test of a steady frame plays the same game.
#pragma once

#include <cstdint>
#include <string>

#include "fleet/SpeedUp.h"
#include "platform/Engine.h"
#include "platform/MemoryPrefs.h"
#include "scenes/CourierValues.h"
#include "shell/UIManager.h"

namespace benchsupport {

inline constexpr float kFrame = 1.0f / 60.0f;
// Levels of the saved fleet: mostly high levels, as after an hour of merging.
inline constexpr int kFleetLevels[] = {4, 4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1};

// A store as a player on the last path leaves it; the scene restores everything from it.
inline void PrepareLateGame(engine::Prefs& prefs) {
  const int lastPath = courier::values::kPathCount - 1;
  prefs.SetInt("whichPath", lastPath);
  prefs.SetInt("newBool", 0);
  prefs.SetInt("realIncomeCounter", 7);
  prefs.SetInt("incomeCounter", 0);
  prefs.SetInt("firstLamb", 1);
  prefs.SetInt("tutControl", 8);
  for (int d = 0; d < 8; ++d) prefs.SetInt("isDeliveryOpen" + std::to_string(d), 1);
  const int limit = courier::values::kMotorLimits[lastPath];
  int n = 0;
  for (int level : kFleetLevels) {
    if (n == limit) break;
    prefs.SetInt("Motor" + std::to_string(n++), level);
  }
  prefs.SetInt("MotorsCount", n);
  prefs.SetFloat("Money", 100000.0f);
  prefs.SetInt("Button4_Level", 4);
}

struct LateGame {
  engine::MemoryPrefs prefs;
  engine::World world;
  engine::Ref<SpeedUp> boost;
  std::int64_t frames = 0;

  explicit LateGame(engine::ScreenState screen = {}) : world(MakeConfig(prefs, screen)) {
    PrepareLateGame(prefs);
    world.BuildScene(1);
    world.Step(kFrame);
    world.FindObjectOfType<UIManager>()->TapToStart();
    boost = world.FindObjectOfType<SpeedUp>();
    // Twenty seconds of play: every motor is on its way and every queue is full.
    for (int i = 0; i < 20 * 60; ++i) Frame();
  }
  static engine::WorldConfig MakeConfig(engine::Prefs& p, engine::ScreenState screen) {
    engine::WorldConfig c;
    c.prefs = &p;
    c.buildScenes = {"demo", "courier"};
    c.screen = screen;
    return c;
  }
  // A tap every quarter of a second keeps the fleet boosted.
  void Frame() {
    if (frames++ % 15 == 0 && boost) boost->Speeding();
    world.Step(kFrame);
  }
};

}  // namespace benchsupport
