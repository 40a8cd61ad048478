// Benchmarks of the real courier scene late in a game (bench/LateCourierGame.h): one frame step,
// and one hour of game time run headless.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/LateCourierGame.h"

namespace {

using benchsupport::LateGame;

[[gnu::noinline]] void MeasuredCourierFrame(LateGame& g) { g.Frame(); }

void BM_CourierLateGameFrame(benchmark::State& state) {
  LateGame game;
  for (auto _ : state) MeasuredCourierFrame(game);
  state.counters["objects"] = static_cast<double>(game.world.ObjectCount());
  state.counters["motors"] = static_cast<double>(game.boost ? game.boost->_Motors.Count() : 0);
  state.counters["failures"] = static_cast<double>(game.world.FailureCount());
  state.counters["us_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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
