// The renderer drawing the late courier scene (bench/LateCourierGame.h) offscreen at a phone's
// 1080x1920 and at 540x960: one iteration draws one frame and reads it back, so the time is the
// GL driver's real work. The game does not step while timed: every frame draws the same state.
// Needs the window front end and a display (xvfb-run -a); without a display it reports an error.
#if defined(COURIER_HAS_WINDOW)
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/LateCourierGame.h"
#include "platform/window/GlfwBackend.h"
#include "platform/window/Renderer.h"

namespace {

struct Gpu {
  std::unique_ptr<engine::GlfwBackend> backend;
  std::unique_ptr<engine::Renderer> renderer;
};

Gpu* OpenGpu() {
  static Gpu gpu;
  if (!gpu.renderer && engine::GlfwBackend::NoDisplayReason().empty()) {
    engine::WindowOptions o;
    o.visible = false;
    o.width = o.height = 64;
    gpu.backend = std::make_unique<engine::GlfwBackend>(o);
    gpu.renderer = std::make_unique<engine::Renderer>(gpu.backend->GlslVersionLine());
  }
  return gpu.renderer ? &gpu : nullptr;
}

void BM_RenderLateCourier(benchmark::State& state) {
  Gpu* gpu = OpenGpu();
  if (!gpu) {
    state.SkipWithError("no display for an OpenGL context; run under xvfb-run -a");
    return;
  }
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  benchsupport::LateGame game(engine::ScreenState{width, height});
  gpu->renderer->RenderToPixels(game.world, width, height);  // shaders and buffers warm
  for (auto _ : state) benchmark::DoNotOptimize(gpu->renderer->RenderToPixels(game.world, width, height).data());
  const engine::Renderer::Stats& s = gpu->renderer->LastStats();
  state.counters["draws_per_frame"] = s.drawCalls;
  state.counters["meshes"] = s.meshes;
  state.counters["ms_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}

}  // namespace

void RegisterRenderBenchmarks() {
  benchmark::RegisterBenchmark("BM_RenderLateCourier", BM_RenderLateCourier)
      ->Args({1080, 1920})
      ->Args({540, 960})
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}
#else
void RegisterRenderBenchmarks() {}
#endif
