// FrameStepBench: Google Benchmark timings of World::Step on a synthetic late-game courier scene
// (scooters on a path with stacked cargo, customers with routines and tweens, pickups, labels, HUD).
// Uses only the engine layer (platform/); how to run and read it is in bench/README.md.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "platform/PathCreator.h"
#include "platform/PathFollower.h"
#include "platform/RectTransform.h"
#include "platform/SphereCollider.h"
#include "platform/Text.h"
#include "platform/TriggerSystem.h"
#include "platform/Tweens.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::Ref;
using engine::Routine;
using engine::Transform;
using engine::World;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 120;
constexpr int kFramesPerHour = 60 * 60 * 60;
// Each copy of the content sits this far from the previous one, so copies never overlap, as
// separate districts would not. BM_FrameStep lines them up along x, BM_FrameStepAlongZ along z:
// the ground is the x-z plane, so a trigger broad phase must stay linear both ways.
constexpr float kCopySpacing = 300.0f;

// Set by --courier_iterations=N: a fixed iteration count for runs under callgrind, where the
// library's own timing would pick a different count each time.
int fixedIterations = 0;

// --- the scene's per-frame behaviours ----------------------------------------------------------

// A parcel on a scooter's stack: eases towards the top of whatever it sits on, so the stack sways.
class CargoFollow : public engine::Component {
 public:
  Ref<Transform> below;
  float height = 0.35f;
  float smoothTime = 0.08f;
  glm::vec3 velocity{0.0f};

  void LateUpdate() override {
    Transform* b = below.Get();
    if (!b) return;
    Transform& t = GetTransform();
    const glm::vec3 target = b->GetPosition() + b->Up() * height;
    t.SetPosition(engine::math::SmoothDamp(t.GetPosition(), target, velocity, smoothTime, engine::math::kInfinity,
                                           GetWorld().time.deltaTime));
  }
};

// A customer walking between the door and the counter: every 0.8 s a move, then a turn.
class Customer : public engine::Component {
 public:
  glm::vec3 door{0.0f};
  glm::vec3 counter{0.0f};
  float startDelay = 0;

  void Start() override { StartRoutine(Walk()); }

 private:
  Routine Walk() {
    co_await engine::Wait(startDelay);
    bool toCounter = true;
    for (;;) {
      co_await engine::Wait(0.8f);
      const float yaw = toCounter ? 180.0f : 0.0f;
      engine::Tweens::Move(GetTransform(), toCounter ? counter : door, 0.4f)
          .SetEase(Ease::InOutQuad)
          .OnComplete([self = Ref<Customer>(this), yaw] {
            if (Customer* c = self.Get()) engine::Tweens::Rotate(c->GetTransform(), {0.0f, yaw, 0.0f}, 0.3f);
          });
      toCounter = !toCounter;
    }
  }
};

// A floating world-space label ("+$5") bobbing up and down, one tween after another.
class FloatingLabel : public engine::Component {
 public:
  float rise = 0.4f;
  float halfPeriod = 0.6f;

  void Start() override {
    baseY = GetTransform().GetPosition().y;
    Bob(true);
  }

 private:
  void Bob(bool up) {
    engine::Tweens::MoveY(GetTransform(), up ? baseY + rise : baseY, halfPeriod)
        .SetEase(Ease::InOutSine)
        .OnComplete([self = Ref<FloatingLabel>(this), up] {
          if (FloatingLabel* l = self.Get()) l->Bob(!up);
        });
  }
  float baseY = 0;
};

// Counts what passes through a trigger volume; the counts show the triggers really fired.
class TriggerCounter : public engine::Component {
 public:
  static inline std::uint64_t enters = 0;
  static inline std::uint64_t exits = 0;
  void OnTriggerEnter(engine::Collider&) override { ++enters; }
  void OnTriggerExit(engine::Collider&) override { ++exits; }
};

// --- building the scene ------------------------------------------------------------------------

GameObject& Visual(World& w, const char* name, Transform& parent, const char* mesh, glm::vec3 local) {
  GameObject& o = w.CreateObject(name, &parent);
  o.GetTransform().SetLocalPosition(local);
  o.AddComponent<engine::MeshRenderer>().mesh = mesh;
  return o;
}

engine::RectTransform& Rect(GameObject& o, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  auto& r = o.AddComponent<engine::RectTransform>();
  r.anchorMin = r.anchorMax = anchor;
  r.anchoredPosition = position;
  r.sizeDelta = size;
  return r;
}

// One copy of the content, about 1,400 objects, with its origin at (ox, 0, oz).
void BuildCopy(World& w, float ox, float oz) {
  // Ground and scenery: inert, but they are objects the frame must not pay for.
  GameObject& ground = w.CreateObject("Ground");
  ground.GetTransform().SetPosition({ox, 0, oz});
  ground.AddComponent<engine::MeshRenderer>().mesh = "Plane";
  for (int i = 0; i < 32; ++i) {
    GameObject& house = w.CreateObject("House");
    const float a = static_cast<float>(i) * engine::math::kPi * 2.0f / 32.0f;
    house.GetTransform().SetPosition({ox + 34.0f * std::cos(a), 0, oz + 34.0f * std::sin(a)});
    house.AddComponent<engine::MeshRenderer>();
  }

  // The road: a closed loop through 8 anchors, alternately further out and further in.
  std::vector<glm::vec3> anchors;
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * engine::math::kPi / 4.0f;
    const float r = i % 2 == 0 ? 20.0f : 17.0f;
    anchors.push_back({ox + r * std::cos(a), 0, oz + r * std::sin(a)});
  }
  GameObject& road = w.CreateObject("Road");
  auto& path = road.AddComponent<engine::PathCreator>();
  path.SetPath(anchors);
  const float roadLength = path.Path().Length();

  // Gates on the road, one per anchor.
  for (const glm::vec3& at : anchors) {
    GameObject& gate = w.CreateObject("Gate");
    gate.GetTransform().SetPosition(at + glm::vec3(0, 1, 0));
    auto& box = gate.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 2, 4};
    gate.AddComponent<TriggerCounter>();
  }

  // Scooters, evenly spread on the road, each with two wheels and a stack of ten parcels.
  for (int i = 0; i < 10; ++i) {
    GameObject& scooter = w.CreateObject("Scooter");
    auto& follower = scooter.AddComponent<engine::PathFollower>();
    follower.pathCreator = Ref<engine::PathCreator>(path);
    follower.speed = 5.0f + 0.25f * static_cast<float>(i);
    follower.distanceTravelled = roadLength * static_cast<float>(i) / 10.0f;
    follower.Snap();
    scooter.AddComponent<engine::BoxCollider>().size = {1, 1, 2};
    scooter.AddComponent<engine::MeshRenderer>();
    Transform& st = scooter.GetTransform();
    Visual(w, "WheelFront", st, "Cylinder", {0, 0.3f, 0.7f});
    Visual(w, "WheelBack", st, "Cylinder", {0, 0.3f, -0.7f});
    Transform* below = &st;
    for (int k = 0; k < 10; ++k) {
      GameObject& parcel = Visual(w, "Parcel", st, "Cube", {0, 0.8f + 0.35f * static_cast<float>(k), -0.3f});
      auto& follow = parcel.AddComponent<CargoFollow>();
      follow.below = Ref<Transform>(below);
      follow.height = k == 0 ? 0.8f : 0.35f;
      below = &parcel.GetTransform();
    }
  }

  // Customers in a row of shops, each with a body, a head and a bag.
  for (int i = 0; i < 64; ++i) {
    GameObject& customer = w.CreateObject("Customer");
    const glm::vec3 door{ox - 24.0f + 0.75f * static_cast<float>(i), 0, oz - 26.0f};
    customer.GetTransform().SetPosition(door);
    auto& c = customer.AddComponent<Customer>();
    c.door = door;
    c.counter = door + glm::vec3(0, 0, -2);
    c.startDelay = 0.1f * static_cast<float>(i % 8);
    Transform& ct = customer.GetTransform();
    Visual(w, "Body", ct, "Capsule", {0, 1, 0});
    Visual(w, "Head", ct, "Sphere", {0, 1.8f, 0});
    Visual(w, "Bag", ct, "Cube", {0.3f, 0.9f, 0});
  }

  // Money pickups in a yard beside the road, each a coin and a shadow under a sphere trigger.
  for (int i = 0; i < 300; ++i) {
    GameObject& money = w.CreateObject("Money");
    money.GetTransform().SetPosition(
        {ox + 40.0f + 1.5f * static_cast<float>(i % 15), 0.5f, oz - 15.0f + 1.5f * static_cast<float>(i / 15)});
    auto& sphere = money.AddComponent<engine::SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = 0.5f;
    Transform& mt = money.GetTransform();
    Visual(w, "Coin", mt, "Cylinder", {0, 0, 0});
    Visual(w, "Shadow", mt, "Plane", {0, -0.49f, 0});
  }

  // Floating labels on a world-space canvas.
  GameObject& labels = w.CreateObject("WorldLabels");
  labels.GetTransform().SetPosition({ox, 0, oz});
  labels.AddComponent<engine::Canvas>().worldSpace = true;
  for (int i = 0; i < 50; ++i) {
    GameObject& label = w.CreateObject("Label", &labels.GetTransform());
    label.GetTransform().SetLocalPosition(
        {-24.0f + static_cast<float>(i), 2.5f + 0.1f * static_cast<float>(i % 5), -26.0f});
    Rect(label, {0.5f, 0.5f}, {0, 0}, {2, 1});
    label.AddComponent<engine::Text>().text = "+$5";
    label.AddComponent<FloatingLabel>().halfPeriod = 0.5f + 0.02f * static_cast<float>(i % 10);
  }

  // The HUD: six buttons with captions, five texts, three images.
  GameObject& hud = w.CreateObject("Hud");
  hud.AddComponent<engine::Canvas>().sortingOrder = 1;
  hud.AddComponent<engine::RectTransform>();
  Transform& ht = hud.GetTransform();
  for (int i = 0; i < 6; ++i) {
    GameObject& button = w.CreateObject("Upgrade", &ht);
    Rect(button, {0.5f, 0}, {-375.0f + 150.0f * static_cast<float>(i), 120}, {140, 140});
    button.AddComponent<engine::Image>().sprite = "button";
    button.AddComponent<engine::Button>().AddListener([] {});
    GameObject& caption = w.CreateObject("Caption", &button.GetTransform());
    Rect(caption, {0.5f, 0.5f}, {0, -40}, {140, 40});
    caption.AddComponent<engine::Text>().text = "$100";
  }
  for (int i = 0; i < 5; ++i) {
    GameObject& text = w.CreateObject("Counter", &ht);
    Rect(text, {0, 1}, {150, -60.0f - 60.0f * static_cast<float>(i)}, {260, 50});
    text.AddComponent<engine::Text>().text = "0";
  }
  for (int i = 0; i < 3; ++i) {
    GameObject& image = w.CreateObject("Icon", &ht);
    Rect(image, {1, 1}, {-60, -60.0f - 110.0f * static_cast<float>(i)}, {100, 100});
    image.AddComponent<engine::Image>().sprite = "icon";
  }
}

enum class Spread { AlongX, AlongZ };

void BuildScene(World& w, int copies, Spread spread = Spread::AlongX) {
  w.BuildContent([copies, spread](World& world) {
    for (int i = 0; i < copies; ++i) {
      const float offset = kCopySpacing * static_cast<float>(i);
      if (spread == Spread::AlongX)
        BuildCopy(world, offset, 0.0f);
      else
        BuildCopy(world, 0.0f, offset);
    }
  });
}

// The one call measured under callgrind (--toggle-collect='*MeasuredFrame*'), so the scene build
// and the warm-up frames stay out of the instruction counts.
[[gnu::noinline]] void MeasuredFrame(World& w) { w.Step(kFrame); }

void WarmUp(World& w) {
  for (int i = 0; i < kWarmUpFrames; ++i) w.Step(kFrame);
}

// Fails the run when the scene is not doing what it is meant to, so a broken engine cannot pass
// for a fast one.
bool SceneIsLive(benchmark::State& state, World& w, int copies) {
  const auto* tweens = w.FindSystem<engine::TweenSystem>();
  const auto* triggers = w.FindSystem<engine::TriggerSystem>();
  std::string problem;
  if (w.FailureCount() != 0)
    problem = std::to_string(w.FailureCount()) + " failures in game code";
  else if (w.RunningRoutineCount() != 64 * copies)
    problem = std::to_string(w.RunningRoutineCount()) + " routines running, expected " + std::to_string(64 * copies);
  else if (!tweens || tweens->ActiveCount() < 50 * copies)
    problem = "fewer tweens running than the labels alone keep going";
  else if (!triggers)
    problem = "no trigger system";
  if (problem.empty()) return true;
  state.SkipWithError(problem.c_str());
  return false;
}

void ReportPerFrame(benchmark::State& state, World& w) {
  const auto objects = static_cast<std::int64_t>(w.ObjectCount());
  state.SetItemsProcessed(state.iterations() * objects);
  state.counters["objects"] = static_cast<double>(objects);
  // 1e-6 per iteration, as an inverted rate: CPU seconds / (1e-6 × iterations) = µs per frame.
  state.counters["us_per_frame"] =
      benchmark::Counter(1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  const auto* tweens = w.FindSystem<engine::TweenSystem>();
  state.counters["tweens"] = tweens ? tweens->ActiveCount() : 0;
  const auto* triggers = w.FindSystem<engine::TriggerSystem>();
  state.counters["trigger_pairs"] = triggers ? triggers->PairCount() : 0;
}

// --- the benchmarks ----------------------------------------------------------------------------

void FrameStep(benchmark::State& state, Spread spread) {
  const int copies = static_cast<int>(state.range(0));
  World w;
  BuildScene(w, copies, spread);
  WarmUp(w);
  if (!SceneIsLive(state, w, copies)) return;
  const std::uint64_t entersBefore = TriggerCounter::enters;
  for (auto _ : state) MeasuredFrame(w);
  if (!SceneIsLive(state, w, copies)) return;
  ReportPerFrame(state, w);
  state.SetComplexityN(static_cast<std::int64_t>(w.ObjectCount()));
  state.counters["gate_enters_per_s"] = benchmark::Counter(static_cast<double>(TriggerCounter::enters - entersBefore) /
                                                           (static_cast<double>(state.iterations()) * kFrame));
}

void BM_FrameStep(benchmark::State& state) { FrameStep(state, Spread::AlongX); }
void BM_FrameStepAlongZ(benchmark::State& state) { FrameStep(state, Spread::AlongZ); }

void BM_EmptyFrame(benchmark::State& state) {
  World w;
  WarmUp(w);
  for (auto _ : state) MeasuredFrame(w);
  ReportPerFrame(state, w);
}

void BM_HourOfGameTime(benchmark::State& state) {
  const int copies = static_cast<int>(state.range(0));
  World w;
  BuildScene(w, copies);
  WarmUp(w);
  for (auto _ : state)
    for (int i = 0; i < kFramesPerHour; ++i) w.Step(kFrame);
  if (!SceneIsLive(state, w, copies)) return;
  state.counters["frames"] = kFramesPerHour;
  state.counters["us_per_frame"] = benchmark::Counter(
      1e-6 * kFramesPerHour, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RegisterAll() {
  auto* step = benchmark::RegisterBenchmark("BM_FrameStep", BM_FrameStep);
  step->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(10)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
  auto* alongZ = benchmark::RegisterBenchmark("BM_FrameStepAlongZ", BM_FrameStepAlongZ);
  alongZ->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(10)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
  auto* empty = benchmark::RegisterBenchmark("BM_EmptyFrame", BM_EmptyFrame);
  empty->Unit(benchmark::kNanosecond);
  if (fixedIterations > 0) {
    step->Iterations(fixedIterations);
    alongZ->Iterations(fixedIterations);
    empty->Iterations(fixedIterations);
  }
  benchmark::RegisterBenchmark("BM_HourOfGameTime", BM_HourOfGameTime)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
}

}  // namespace

// In CourierBench.cpp, RenderBench.cpp and WalkerBench.cpp.
void RegisterCourierBenchmarks(int fixedIterations);
void RegisterRenderBenchmarks();
void RegisterWalkerBenchmarks();

int main(int argc, char** argv) {
  // Our one flag is taken out before the library sees the rest.
  const char* const kFlag = "--courier_iterations=";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) == 0) {
      fixedIterations = std::atoi(argv[i] + std::strlen(kFlag));
      if (fixedIterations <= 0) {
        std::cerr << argv[i] << ": give a positive number of iterations\n";
        return 1;
      }
      continue;
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
  argv[argc] = nullptr;
  RegisterAll();
  RegisterCourierBenchmarks(fixedIterations);
  RegisterRenderBenchmarks();
  RegisterWalkerBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
