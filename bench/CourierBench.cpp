// Benchmarks of the real courier scene late in a game: the last path, every delivery point open,
// the fleet at its limit and the speed boost tapped all the time. One frame step, and one hour of
// game time run headless. The store is prepared in memory as a long game would have left it.
#include <benchmark/benchmark.h>

#include <string>

#include "fleet/GManager.h"
#include "fleet/SpeedUp.h"
#include "platform/Engine.h"
#include "platform/MemoryPrefs.h"
#include "scenes/CourierValues.h"
#include "shell/UIManager.h"

namespace {

using engine::World;

constexpr float kFrame = 1.0f / 60.0f;
// Levels of the saved fleet: mostly high levels, as after an hour of merging.
constexpr int kFleetLevels[] = {4, 4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1};

// A store as a player on the last path leaves it; the scene restores everything from it.
void PrepareLateGame(engine::Prefs& prefs) {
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
  World world;
  engine::Ref<SpeedUp> boost;
  std::int64_t frames = 0;

  LateGame() : world(MakeConfig(prefs)) {
    PrepareLateGame(prefs);
    world.BuildScene(1);
    world.Step(kFrame);
    world.FindObjectOfType<UIManager>()->TapToStart();
    boost = world.FindObjectOfType<SpeedUp>();
    // Twenty seconds of play: every motor is on its way and every queue is full.
    for (int i = 0; i < 20 * 60; ++i) Frame();
  }
  static engine::WorldConfig MakeConfig(engine::Prefs& p) {
    engine::WorldConfig c;
    c.prefs = &p;
    c.buildScenes = {"demo", "courier"};
    return c;
  }
  // A tap every quarter of a second keeps the fleet boosted.
  void Frame() {
    if (frames++ % 15 == 0 && boost) boost->Speeding();
    world.Step(kFrame);
  }
};

[[gnu::noinline]] void MeasuredCourierFrame(LateGame& g) { g.Frame(); }

void BM_CourierLateGameFrame(benchmark::State& state) {
  LateGame game;
  for (auto _ : state) MeasuredCourierFrame(game);
  state.counters["objects"] = static_cast<double>(game.world.ObjectCount());
  state.counters["motors"] = static_cast<double>(game.boost ? game.boost->_Motors.Count() : 0);
  state.counters["failures"] = static_cast<double>(game.world.FailureCount());
  state.counters["us_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6, benchmark::Counter::kIsRate |
                                                                              benchmark::Counter::kInvert);
}

void BM_CourierHourOfGameTime(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    LateGame game;
    state.ResumeTiming();
    for (int i = 0; i < 60 * 60 * 60; ++i) MeasuredCourierFrame(game);
    benchmark::DoNotOptimize(game.world.time.time);
    state.counters["failures"] = static_cast<double>(game.world.FailureCount());
  }
}

}  // namespace

// Called by the benchmark program's main; a fixed count (--courier_iterations) makes runs under
// callgrind cover the same frames each time.
void RegisterCourierBenchmarks(int fixedIterations) {
  auto* frame = benchmark::RegisterBenchmark("BM_CourierLateGameFrame", BM_CourierLateGameFrame);
  frame->Unit(benchmark::kMicrosecond);
  if (fixedIterations > 0) frame->Iterations(fixedIterations);
  benchmark::RegisterBenchmark("BM_CourierHourOfGameTime", BM_CourierHourOfGameTime)
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
}
