// Shared pieces of the runner tests: a tiny runner track built in code (player, chain, platforms),
// a driver that plays the runner's script files on an in-process World of the "runner" scene, and
// lookups in state dumps. Header only; every test file of tests/runner/ may include it.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Script.h"
#include "economy/MoneyManager.h"
#include "platform/Animator.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/CharacterController.h"
#include "platform/Engine.h"
#include "platform/FollowConstraint.h"
#include "platform/Haptics.h"
#include "platform/MemoryPrefs.h"
#include "platform/RectTransform.h"
#include "platform/StateDump.h"
#include "platform/Text.h"
#include "platform/UiSystem.h"
#include "runner/MainPlatformManager.h"
#include "runner/PlatformManager.h"
#include "shell/Tags.h"
#include "shell/UIManager.h"

namespace runnertest {

using engine::GameObject;
using engine::Ref;
using engine::World;
using nlohmann::json;

inline constexpr float kFrame = 1.0f / 60.0f;

inline void RunFor(World& w, float seconds) {
  const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
  for (int i = 0; i < frames; ++i) w.Step(kFrame);
}

inline int Count(const std::vector<engine::HapticPreset>& played, engine::HapticPreset preset) {
  int n = 0;
  for (engine::HapticPreset p : played) n += p == preset ? 1 : 0;
  return n;
}

// A chain on a bare floor: a player (tagged "Player", parent "PlayerRoot") with the chain, plus
// loose platforms made on demand. The wallet is there so joins can pay; it has no upgrade panel,
// so its save step ends early after writing the store, which the tests do not look at.
struct ChainScene {
  engine::MemoryPrefs prefs;
  engine::RecordingHaptics haptics;
  std::optional<World> world;
  GameObject* root = nullptr;
  GameObject* player = nullptr;
  MainPlatformManager* main = nullptr;
  PlatformManager* playerManager = nullptr;
  MoneyManager* wallet = nullptr;

  explicit ChainScene(std::uint64_t seed = 1) {
    engine::WorldConfig config;
    config.prefs = &prefs;
    config.haptics = &haptics;
    config.seed = seed;
    world.emplace(config);
    world->BuildContent([&](World& w) {
      root = &w.CreateObject("PlayerRoot");
      player = &w.CreateObject("Player", &root->GetTransform());
      player->tag = Tags::Player;
      auto& box = player->AddComponent<engine::BoxCollider>();
      box.isTrigger = true;
      box.size = {0.8f, 2.0f, 0.8f};
      box.center = {0, 1, 0};
      main = &player->AddComponent<MainPlatformManager>();
      playerManager = &player->AddComponent<PlatformManager>();

      GameObject& walletObject = w.CreateObject("Money");
      w.CreateObject("MoneyImage", &walletObject.GetTransform()).AddComponent<engine::Animator>();
      auto& label = w.CreateObject("MoneyText", &walletObject.GetTransform()).AddComponent<engine::Text>();
      wallet = &walletObject.AddComponent<MoneyManager>();
      wallet->moneyText = label;
    });
  }

  World& W() { return *world; }

  // A loose platform as the scene lays it out: tagged "Platform", manager off, trigger, a follow
  // constraint without sources that holds y and z.
  GameObject& Loose(const std::string& name, glm::vec3 at) {
    GameObject& p = W().CreateObject(name);
    p.GetTransform().SetPosition(at);
    p.tag = Tags::Platform;
    p.AddComponent<PlatformManager>().SetEnabled(false);
    auto& box = p.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {0.9f, 0.5f, 0.9f};
    box.center = {0, 0.25f, 0};
    auto& follow = p.AddComponent<engine::FollowConstraint>();
    follow.constrainTranslation[0] = false;
    follow.SetEnabled(false);
    return p;
  }

  // Builds a chain of `n` platforms ahead of the player through ParentCons on the front element.
  std::vector<GameObject*> Chain(int n, glm::vec3 farAway = {0, 0, 40}) {
    std::vector<GameObject*> made;
    for (int i = 0; i < n; ++i) {
      GameObject& p = Loose("Chained" + std::to_string(i + 1), farAway + glm::vec3(0, 0, 3.0f * i));
      p.tag = Tags::Untagged;
      main->platformList.back()->GetGameObject().GetComponentChecked<PlatformManager>().ParentCons(p);
      made.push_back(&p);
    }
    return made;
  }

  std::vector<std::string> ChainNames() const {
    std::vector<std::string> names;
    for (const auto& t : main->platformList) names.push_back(t.Valid() ? t->GetGameObject().name : "<gone>");
    return names;
  }
};

// The overlay children the UI manager looks up, with a manager of class T on it (the start button
// last, so it is on top), plus a subscriber that counts the start events.
class StartCounter : public engine::Component {
 public:
  int starts = 0;
  void Awake() override {
    UIManager::OnStart.Subscribe(*this, [this] { ++starts; });
  }
  void OnDestroy() override { UIManager::WithdrawAll(*this); }
};

struct Overlay {
  UIManager* ui = nullptr;
  engine::Button* start = nullptr;
  GameObject* successPanel = nullptr;
  GameObject* failPanel = nullptr;
  StartCounter* counter = nullptr;
};

template <class T>
Overlay BuildOverlay(World& w) {
  Overlay o;
  GameObject& canvas = w.CreateObject("Canvas");
  o.ui = &canvas.AddComponent<T>();
  GameObject& bar = w.CreateObject("LevelBar", &canvas.GetTransform());
  w.CreateObject("Text", &bar.GetTransform()).AddComponent<engine::Text>();
  for (const char* name : {"FullscreenFail", "FullscreenSuccess"}) {
    GameObject& panel = w.CreateObject(name, &canvas.GetTransform());
    w.CreateObject("Button", &panel.GetTransform()).AddComponent<engine::Button>();
    panel.SetActive(false);
    (std::string(name) == "FullscreenSuccess" ? o.successPanel : o.failPanel) = &panel;
  }
  o.start = &w.CreateObject("FullscreenButton", &canvas.GetTransform()).AddComponent<engine::Button>();
  o.counter = &w.CreateObject("Counter").AddComponent<StartCounter>();
  return o;
}

// --- dumps -------------------------------------------------------------------------------------

inline const json* FindObject(const json& objects, const std::string& name) {
  for (const json& o : objects) {
    if (o.at("name") == name) return &o;
    if (const json* found = FindObject(o.at("children"), name)) return found;
  }
  return nullptr;
}

inline const json& ObjectOf(const json& dump, const std::string& name) {
  const json* o = FindObject(dump.at("objects"), name);
  if (!o) throw std::runtime_error("no object " + name + " in the dump");
  return *o;
}

// References into `dump`, which must outlive them.
inline const json& ComponentOf(const json& dump, const std::string& object, const std::string& type) {
  for (const json& c : ObjectOf(dump, object).at("components"))
    if (c.at("type") == type) return c;
  throw std::runtime_error(object + " has no " + type + " in the dump");
}

// The chain as the player's MainPlatformManager dumps it: element names, player first.
inline std::vector<std::string> DumpedChain(const json& dump) {
  std::vector<std::string> names;
  for (const json& e : ComponentOf(dump, "Player", "MainPlatformManager").at("platformList"))
    names.push_back(e.at("name").is_null() ? "<gone>" : e.at("name").get<std::string>());
  return names;
}

inline std::string ScriptPath(const std::string& name) {
  return std::string(COURIER_SOURCE_DIR) + "/tests/runner/scripts/" + name;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plays a runner script on the "runner" scene in this process, the way the courier binary does
// (same frame step, same click: press and release at the button's centre), collecting the dumps.
class InProcessRun {
 public:
  explicit InProcessRun(std::uint64_t seed = 1) {
    engine::WorldConfig config;
    config.seed = seed;
    config.prefs = &prefs;
    config.haptics = &haptics;
    config.buildScenes = {"runner"};
    world.emplace(config);
    world->BuildScene(0);
  }

  std::vector<json> Play(const std::string& scriptText, const std::string& name) {
    const courier::Script script = courier::ParseScript(scriptText, name);
    std::vector<json> dumps;
    for (const courier::Command& c : script.commands) {
      switch (c.kind) {
        case courier::CommandKind::Wait: Frames(static_cast<long long>(std::ceil(c.seconds * 60.0 - 1e-9))); break;
        case courier::CommandKind::Frames: Frames(c.frames); break;
        case courier::CommandKind::Click: Click(c.name); break;
        case courier::CommandKind::Press: world->input.QueuePress({c.x, c.y}); break;
        case courier::CommandKind::Move: world->input.QueueMove({c.x, c.y}); break;
        case courier::CommandKind::Release: world->input.QueueRelease(); break;
        case courier::CommandKind::Tap:
          world->input.QueuePress({c.x, c.y});
          Frames(1);
          world->input.QueueRelease();
          Frames(1);
          break;
        case courier::CommandKind::Dump: {
          engine::DumpOptions d;
          d.haptics = &haptics;
          dumps.push_back(engine::DumpWorld(*world, d));
          break;
        }
        default:
          throw std::runtime_error(name + ":" + std::to_string(c.line) + ": the in-process driver has no such command");
      }
    }
    return dumps;
  }

  World& W() { return *world; }
  // Called after every frame the script runs (for traces while tuning a script).
  std::function<void(World&)> afterFrame;

 private:
  void Frames(long long n) {
    for (long long i = 0; i < n; ++i) {
      world->Step(kFrame);
      if (afterFrame) afterFrame(*world);
    }
  }
  void Click(const std::string& name) {
    GameObject* g = world->Find(name);
    if (!g) throw std::runtime_error("click: no active " + name);
    if (auto* ui = world->FindSystem<engine::UiSystem>()) ui->ForceLayout();
    world->input.QueuePress(g->GetComponentChecked<engine::RectTransform>().GetScreenRect().Center());
    Frames(1);
    world->input.QueueRelease();
    Frames(1);
  }

  engine::MemoryPrefs prefs;
  engine::RecordingHaptics haptics;
  std::optional<World> world;
};

}  // namespace runnertest
