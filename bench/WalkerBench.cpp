// Benchmarks of the walker scene left running: the player taps start and then leaves the stick
// alone while the thrower keeps throwing (ten pickups every three seconds, none collected). One
// frame after 5, 10 and 20 minutes of game time; the pile grows linearly with the time, and so
// should the cost of a frame (`ns_per_pickup` stays flat).
#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/TriggerSystem.h"
#include "walker/WalkerStartButton.h"

namespace {

using engine::World;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWalkerBuildIndex = 2;

struct IdleWalker {
  World world;

  explicit IdleWalker(int minutes) : world(MakeConfig()) {
    world.BuildScene(kWalkerBuildIndex);
    world.Step(kFrame);
    world.FindObjectOfType<WalkerStartButton>()->StartWalking();
    for (int i = 0; i < minutes * 60 * 60; ++i) world.Step(kFrame);
  }
  static engine::WorldConfig MakeConfig() {
    engine::WorldConfig c;
    c.buildScenes = {"demo", "courier", "walker", "runner"};
    return c;
  }
  int Pickups() const {
    int n = 0;
    for (const engine::GameObject* o : world.FindGameObjectsWithTag("Money"))
      if (o->name == "MoneyPickup(Clone)") ++n;
    return n;
  }
};

[[gnu::noinline]] void MeasuredWalkerFrame(IdleWalker& w) { w.world.Step(kFrame); }

void BM_WalkerIdleFrame(benchmark::State& state) {
  IdleWalker walker(static_cast<int>(state.range(0)));
  const int pickups = walker.Pickups();
  if (pickups == 0) {
    state.SkipWithError("no pickups were thrown: the walker scene is not live");
    return;
  }
  for (auto _ : state) MeasuredWalkerFrame(walker);
  const auto* triggers = walker.world.FindSystem<engine::TriggerSystem>();
  state.counters["pickups"] = pickups;
  state.counters["objects"] = static_cast<double>(walker.world.ObjectCount());
  state.counters["trigger_pairs"] = triggers ? triggers->PairCount() : 0;
  state.counters["failures"] = static_cast<double>(walker.world.FailureCount());
  state.counters["us_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["ns_per_pickup"] = benchmark::Counter(static_cast<double>(state.iterations()) * pickups * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

// Called by the benchmark program's main.
void RegisterWalkerBenchmarks() {
  benchmark::RegisterBenchmark("BM_WalkerIdleFrame", BM_WalkerIdleFrame)
      ->Arg(1)
      ->Arg(5)
      ->Arg(10)
      ->Arg(20)
      ->ArgName("minutes")
      // Ten seconds of frames, so that each figure holds three throws and the pile stays the size
      // the name says (a timed run of its own choosing would play on for minutes).
      ->Iterations(600)
      ->Unit(benchmark::kMicrosecond);
}
