// The engine's own demo scene ("demo"): a field of spinning and bobbing tiles, a routine and a
// repeating call, an overlay button that counts clicks (prefs, haptics, a tween), trigger gates
// crossed by a probe, a van on a path and one caught failure. The engine only; no game code.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Analytics.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Haptics.h"
#include "platform/Image.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/PathCreator.h"
#include "platform/PathFollower.h"
#include "platform/Prefs.h"
#include "platform/RectTransform.h"
#include "platform/SphereCollider.h"
#include "platform/Text.h"
#include "platform/Tweens.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::World;

// ============================================================================================
// Phase 1: the field. Two hundred tiles with small per-frame components.
// ============================================================================================

class Spinner : public engine::Component {
 public:
  float degreesPerSecond = 90;
  float angle = 0;

  void Update() override {
    angle = std::fmod(angle + degreesPerSecond * GetWorld().time.deltaTime, 360.0f);
    GetTransform().SetLocalEulerAngles({0, angle, 0});
  }
  void Dump(nlohmann::json& out) const override {
    out["degreesPerSecond"] = degreesPerSecond;
    out["angle"] = angle;
  }
};

class Bobber : public engine::Component {
 public:
  float amplitude = 0.5f;
  float cyclesPerSecond = 0.5f;
  float phase = 0;  // radians
  float baseHeight = 0;

  void Start() override { baseHeight = GetTransform().GetLocalPosition().y; }
  void Update() override {
    const float t = GetWorld().time.Time();
    glm::vec3 p = GetTransform().GetLocalPosition();
    p.y = baseHeight + amplitude * std::sin(phase + 6.2831853f * cyclesPerSecond * t);
    GetTransform().SetLocalPosition(p);
  }
  void Dump(nlohmann::json& out) const override { out["height"] = GetTransform().GetLocalPosition().y - baseHeight; }
};

// ============================================================================================
// Phase 2: time. A routine that waits and toggles a lamp; a repeating heartbeat.
// ============================================================================================

class Blinker : public engine::Component {
 public:
  Ref<GameObject> lamp;
  float interval = 0.5f;
  int toggles = 0;
  int beats = 0;

  void Start() override {
    StartRoutine(Blink());
    InvokeRepeating([this] { ++beats; }, 1.0f, 1.0f);
  }
  engine::Routine Blink() {
    for (;;) {
      co_await engine::Wait(interval);
      lamp->SetActive(!lamp->IsActiveSelf());
      ++toggles;
    }
  }
  void Dump(nlohmann::json& out) const override {
    out["toggles"] = toggles;
    out["beats"] = beats;
    out["lampOn"] = lamp.Valid() && lamp->IsActiveSelf();
  }
};

// ============================================================================================
// Phase 3: the overlay. A button whose click counts (kept in prefs), buzzes and moves a beacon.
// ============================================================================================

class ClickCounter : public engine::Component {
 public:
  Ref<engine::Text> label;
  Ref<engine::Transform> beacon;
  int clicks = 0;
  int tweensDone = 0;

  void Start() override {
    clicks = GetWorld().prefs().GetInt("demoClicks");
    Show();
  }
  void OnClick() {
    ++clicks;
    GetWorld().prefs().SetInt("demoClicks", clicks);
    GetWorld().haptics().Play(engine::HapticPreset::LightImpact);
    // The beacon hops between the field's corners, one corner per click.
    const float x = (clicks % 2) ? 6.0f : -6.0f;
    const float z = ((clicks / 2) % 2) ? 12.0f : 0.0f;
    Ref<ClickCounter> self(this);
    engine::Tweens::Move(*beacon, {x, 3.0f, z}, 0.5f).SetEase(engine::Ease::OutBack).OnComplete([self] {
      ++self->tweensDone;
    });
    Show();
  }
  void Show() { label->text = "Clicks: " + std::to_string(clicks); }
  void Dump(nlohmann::json& out) const override {
    out["clicks"] = clicks;
    out["tweensDone"] = tweensDone;
  }
};

// ============================================================================================
// Phase 4: triggers. Two gates count a probe that shuttles through them.
// ============================================================================================

class Shuttle : public engine::Component {
 public:
  float speed = 4;
  float range = 8;
  float direction = 1;

  void FixedUpdate() override {
    glm::vec3 p = GetTransform().GetPosition();
    p.x += direction * speed * GetWorld().time.fixedDeltaTime;
    if (std::fabs(p.x) >= range) {
      p.x = direction * range;
      direction = -direction;
    }
    GetTransform().SetPosition(p);
  }
  void Dump(nlohmann::json& out) const override { out["direction"] = direction; }
};

class GateCounter : public engine::Component {
 public:
  Ref<engine::Text> label;
  int enters = 0;
  int exits = 0;

  void Start() override { Show(); }
  void OnTriggerEnter(engine::Collider&) override {
    ++enters;
    Show();
  }
  void OnTriggerExit(engine::Collider&) override {
    ++exits;
    Show();
  }
  void Show() {
    label->text = GetGameObject().name + ": in " + std::to_string(enters) + ", out " + std::to_string(exits);
  }
  void Dump(nlohmann::json& out) const override {
    out["enters"] = enters;
    out["exits"] = exits;
  }
};

// ============================================================================================
// Phase 5: the run. Counts runs in prefs, reports the level start, keeps play time on quit.
// ============================================================================================

class DemoDirector : public engine::Component {
 public:
  int run = 0;

  void Start() override {
    engine::Prefs& prefs = GetWorld().prefs();
    run = prefs.GetInt("demoRuns") + 1;
    prefs.SetInt("demoRuns", run);
    GetWorld().analytics().LevelStarted(run);
  }
  void OnApplicationQuit() override {
    engine::Prefs& prefs = GetWorld().prefs();
    prefs.SetFloat("demoPlayTime", prefs.GetFloat("demoPlayTime") + GetWorld().time.Time());
  }
  void Dump(nlohmann::json& out) const override { out["run"] = run; }
};

// ============================================================================================
// Phase 6: the failure convention. A watcher keeps reading a crate that is destroyed at 2 s; the
// read after that throws, the engine counts the failure and ends that routine, the rest goes on.
// ============================================================================================

class CrateWatcher : public engine::Component {
 public:
  Ref<engine::Transform> crate;
  int looks = 0;

  void Start() override { StartRoutine(Watch()); }
  engine::Routine Watch() {
    for (;;) {
      co_await engine::Wait(1.0f);
      (void)crate->GetPosition();  // throws once the crate is gone
      ++looks;
    }
  }
  void Dump(nlohmann::json& out) const override {
    out["looks"] = looks;
    out["watching"] = RunningRoutineCount() > 0;
  }
};

// ============================================================================================
// The builder.
// ============================================================================================

engine::RectTransform& AddRect(GameObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                               glm::vec2 size) {
  auto& rt = o.AddComponent<engine::RectTransform>();
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return rt;
}

engine::Text& AddLabel(World& w, engine::Transform& parent, const std::string& name, glm::vec2 anchor,
                       glm::vec2 position) {
  GameObject& o = w.CreateObject(name, &parent);
  AddRect(o, anchor, anchor, position, {900, 80});
  return o.AddComponent<engine::Text>();
}

void BuildDemoScene(World& w) {
  w.renderSettings.sprites.Define("ButtonBlue", {engine::SpriteShape::Rounded, {0.22f, 0.55f, 0.96f, 1}, 0.32f});
  w.renderSettings.fogColor = {0.8f, 0.85f, 0.9f, 1.0f};
  w.renderSettings.skybox = engine::Material{"DemoSky", {0.35f, 0.55f, 0.85f, 1.0f}};

  GameObject& camera = w.CreateObject("Main Camera");
  camera.tag = "MainCamera";
  camera.AddComponent<engine::Camera>();
  camera.GetTransform().SetPosition({0, 14, -12});
  camera.GetTransform().SetEulerAngles({45, 0, 0});
  GameObject& sun = w.CreateObject("Sun");
  sun.AddComponent<engine::Light>();
  sun.GetTransform().SetEulerAngles({50, -30, 0});

  // Phase 1: the field, 10 x 20 tiles; speeds come from the seeded random source.
  GameObject& field = w.CreateObject("Field");
  for (int row = 0; row < 20; ++row)
    for (int col = 0; col < 10; ++col) {
      GameObject& tile = w.CreateObject("Tile " + std::to_string(row * 10 + col), &field.GetTransform());
      tile.GetTransform().SetLocalPosition({col * 1.2f - 5.4f, 0, row * 0.6f});
      tile.GetTransform().SetLocalScale({0.5f, 0.2f, 0.5f});
      tile.AddComponent<engine::MeshRenderer>();
      tile.AddComponent<Spinner>().degreesPerSecond = w.random().Range(30.0f, 180.0f);
      if ((row * 10 + col) % 5 == 0) {
        auto& bob = tile.AddComponent<Bobber>();
        bob.phase = w.random().Range(0.0f, 6.2831853f);
        bob.cyclesPerSecond = w.random().Range(0.25f, 1.0f);
      }
    }

  // Phase 2: the lamp and its blinker.
  GameObject& lamp = w.CreateObject("Lamp");
  lamp.GetTransform().SetPosition({0, 2, 14});
  lamp.AddComponent<engine::Light>().type = engine::LightType::Point;
  GameObject& blinker = w.CreateObject("Blinker");
  blinker.AddComponent<Blinker>().lamp = Ref<GameObject>(&lamp);

  // Phase 3: the beacon and the overlay with its button.
  GameObject& beacon = w.CreateObject("Beacon");
  beacon.GetTransform().SetPosition({-6, 3, 0});
  beacon.AddComponent<engine::MeshRenderer>().mesh = "Sphere";

  GameObject& canvas = w.CreateObject("Canvas");
  canvas.AddComponent<engine::RectTransform>();
  canvas.AddComponent<engine::Canvas>();
  GameObject& buttonObject = w.CreateObject("CountButton", &canvas.GetTransform());
  AddRect(buttonObject, {0.5f, 0.1f}, {0.5f, 0.1f}, {0, 0}, {500, 160});
  buttonObject.AddComponent<engine::Image>().sprite = "ButtonBlue";
  auto& button = buttonObject.AddComponent<engine::Button>();
  GameObject& buttonLabel = w.CreateObject("Label", &buttonObject.GetTransform());
  AddRect(buttonLabel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& counter = buttonObject.AddComponent<ClickCounter>();
  counter.label = Ref<engine::Text>(&buttonLabel.AddComponent<engine::Text>());
  counter.beacon = Ref<engine::Transform>(&beacon.GetTransform());
  Ref<ClickCounter> counterRef(&counter);
  button.AddListener([counterRef] { counterRef->OnClick(); });

  // Phase 4: two gates across the probe's track, each with its line on the overlay.
  for (int i = 0; i < 2; ++i) {
    GameObject& gate = w.CreateObject(i == 0 ? "Gate A" : "Gate B");
    gate.GetTransform().SetPosition({i == 0 ? -4.0f : 4.0f, 1, 6});
    auto& box = gate.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {1, 2, 2};
    auto& gc = gate.AddComponent<GateCounter>();
    gc.label =
        Ref<engine::Text>(&AddLabel(w, canvas.GetTransform(), gate.name + " Label", {0.5f, 0.95f}, {0, -90.0f * i}));
  }
  GameObject& probe = w.CreateObject("Probe");
  probe.GetTransform().SetPosition({0, 1, 6});
  probe.AddComponent<engine::MeshRenderer>().mesh = "Sphere";
  probe.AddComponent<engine::SphereCollider>().radius = 0.5f;
  probe.AddComponent<Shuttle>();

  // A courier van driving a loop around the field.
  GameObject& route = w.CreateObject("Route");
  route.AddComponent<engine::PathCreator>().SetPath({{-8, 0, -2}, {8, 0, -2}, {8, 0, 14}, {-8, 0, 14}});
  GameObject& van = w.CreateObject("Van");
  van.AddComponent<engine::MeshRenderer>().mesh = "Capsule";
  auto& follower = van.AddComponent<engine::PathFollower>();
  follower.pathCreator = Ref<engine::PathCreator>(&route.GetComponentChecked<engine::PathCreator>());
  follower.speed = 6;

  // Phase 5: the director.
  w.CreateObject("Director").AddComponent<DemoDirector>();

  // Phase 6: a crate that does not last, and its watcher.
  GameObject& crate = w.CreateObject("Crate");
  crate.GetTransform().SetPosition({6, 0.5f, 14});
  crate.AddComponent<engine::MeshRenderer>();
  w.Destroy(crate, 2.0f);
  w.CreateObject("CrateWatcher").AddComponent<CrateWatcher>().crate = Ref<engine::Transform>(&crate.GetTransform());
}

[[maybe_unused]] const bool registered =
    (World::RegisterScene(
         "demo", BuildDemoScene,
         "engine demo: spinners, routines, an overlay button, tweens, triggers, a path, prefs, a caught failure"),
     true);

}  // namespace
