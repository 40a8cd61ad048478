// The renderer drawing the late courier scene (bench/LateCourierGame.h) offscreen at a phone's
// 1080x1920 and at 540x960: one iteration draws one frame into a framebuffer of that size and
// waits for the GL driver to finish it, so the time (ms per frame) is the driver's real work, as
// a window's frame would be. The game does not step while timed: every frame draws the same
// state. Counters: draws_per_frame (GL draw calls), meshes, and cpu_ms_per_frame (the process's
// CPU time, every driver thread included). BM_RenderLateCourierPasses times each pass of the
// frame on its own. Needs the window front end and a display (xvfb-run -a); without a display it
// reports an error.
#if defined(COURIER_HAS_WINDOW)
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "bench/LateCourierGame.h"
#include "platform/window/GlApi.h"
#include "platform/window/GlfwBackend.h"
#include "platform/window/OffscreenTarget.h"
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

// CPU time of the whole process, the GL driver's rasterizer threads included, in milliseconds:
// what a software GL costs the machine, which a busy machine's scheduling blurs less than it
// blurs the time per frame.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Draws the late courier game at the benchmark's size, `passes` true: with the GL work finished
// after each pass of the frame, timed per pass (pass_ms: wall time, pass_cpu_ms: the process's CPU
// time), which costs the frame the overlap of its passes.
void RenderLateCourier(benchmark::State& state, bool passes) {
  Gpu* gpu = OpenGpu();
  if (!gpu) {
    state.SkipWithError("no display for an OpenGL context; run under xvfb-run -a");
    return;
  }
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  benchsupport::LateGame game(engine::ScreenState{width, height});
  const engine::GlApi& gl = engine::Gl();
  engine::OffscreenTarget target(width, height);
  if (target.Status() != GL_FRAMEBUFFER_COMPLETE) {
    state.SkipWithError("the offscreen framebuffer is not usable at this size");
    return;
  }
  engine::Renderer& renderer = *gpu->renderer;
  renderer.Render(game.world, width, height);  // shaders and buffers warm
  gl.Finish();
  std::map<std::string, std::pair<double, double>> spent;  // wall, CPU ms by pass
  double wallMark = 0, cpuMark = 0;
  if (passes)
    renderer.passDone = [&](const char* pass) {
      gl.Finish();
      const double wall = WallMs(), cpu = ProcessCpuMs();
      std::pair<double, double>& s = spent[pass];
      s.first += wall - wallMark;
      s.second += cpu - cpuMark;
      wallMark = wall;
      cpuMark = cpu;
    };
  const double cpuBefore = ProcessCpuMs();
  for (auto _ : state) {
    wallMark = WallMs();
    cpuMark = ProcessCpuMs();
    renderer.Render(game.world, width, height);
    gl.Finish();
  }
  renderer.passDone = nullptr;
  const auto frames = static_cast<double>(state.iterations());
  state.counters["cpu_ms_per_frame"] = (ProcessCpuMs() - cpuBefore) / frames;
  for (const auto& [pass, s] : spent) {
    state.counters[pass + "_ms"] = s.first / frames;
    state.counters[pass + "_cpu_ms"] = s.second / frames;
  }
  const engine::Renderer::Stats& s = renderer.LastStats();
  state.counters["draws_per_frame"] = s.drawCalls;
  state.counters["meshes"] = s.meshes;
  state.counters["point_lights"] = s.pointLights;
  state.SetLabel(std::to_string(width) + "x" + std::to_string(height) + ", 3D at " + std::to_string(s.sceneWidth) +
                 "x" + std::to_string(s.sceneHeight) + ", ms per frame");
}

void BM_RenderLateCourier(benchmark::State& state) { RenderLateCourier(state, false); }
void BM_RenderLateCourierPasses(benchmark::State& state) { RenderLateCourier(state, true); }

}  // namespace

void RegisterRenderBenchmarks() {
  benchmark::RegisterBenchmark("BM_RenderLateCourier", BM_RenderLateCourier)
      ->Args({1080, 1920})
      ->Args({540, 960})
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("BM_RenderLateCourierPasses", BM_RenderLateCourierPasses)
      ->Args({1080, 1920})
      ->Args({540, 960})
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}
#else
void RegisterRenderBenchmarks() {}
#endif
