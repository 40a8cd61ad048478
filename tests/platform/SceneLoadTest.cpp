// Tests for scene loading: registered scene builders, the build list, LoadScene taking effect at
// the end of the frame, handles into the old scene going empty and DontDestroyOnLoad objects
// (and their routines) carrying on. Scene names are prefixed so they never meet the game's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace {

using namespace engine;
using Log = std::vector<std::string>;
constexpr float kFrame = 1.0f / 60;

// The one log shared by the components and the tests. It is built on first use and lives until the
// program ends, so hooks that run while a World is torn down can still write to it. Entries also
// outlast the World that made them, so a test clears the log before comparing it.
Log& SceneLog() {
  static Log log;
  return log;
}

class Tracer : public Component {
 public:
  void Awake() override { Add("Awake"); }
  void Start() override { Add("Start"); }
  void OnDestroy() override { Add("OnDestroy"); }
  void Add(const char* hook) { SceneLog().push_back(GetGameObject().name + "." + hook); }
};

// Asks for a scene load from its Update in a chosen frame, and logs that it still lives in LateUpdate.
class Loader : public Component {
 public:
  // These defaults are what the Menu scene runs with: in frame 2 it asks for build index 1, the
  // Level. The frame is matched exactly, so a Menu built after frame 2 does not ask again.
  std::int64_t atFrame = 2;
  int sceneIndex = 1;
  void Update() override {
    if (GetWorld().time.frameCount == atFrame) GetWorld().LoadScene(sceneIndex);
  }
  void LateUpdate() override {
    if (GetWorld().time.frameCount == atFrame) SceneLog().push_back("Loader.LateUpdate");
  }
};

class Ticker : public Component {
 public:
  Log ticks;
  void Start() override {
    // The component is passed as an argument, not captured: a coroutine copies its parameters into
    // its own frame, while captures would stay in the lambda object, a temporary that is gone
    // before the routine resumes.
    StartRoutine([](Ticker* self) -> Routine {
      for (;;) {
        // Each entry is "frame:active scene", so "2:0" means that frame 2 ran with scene 0 active.
        self->ticks.push_back(std::to_string(self->GetWorld().time.frameCount) + ":" +
                              std::to_string(self->GetWorld().ActiveSceneIndex()));
        co_await NextFrame();
      }
    }(this));
  }
};

// The initialiser registers both scenes once, as the program's globals are set up, so every test
// can name them.
const bool registered = [] {
  World::RegisterScene(
      "CoreTest.Menu",
      [](World& w) {
        GameObject& menu = w.CreateObject("Menu");
        menu.AddComponent<Tracer>();
        menu.AddComponent<Loader>();
        w.CreateObject("Title", &menu.GetTransform()).AddComponent<Tracer>();
      },
      "two-scene load test: the first scene");
  World::RegisterScene(
      "CoreTest.Level", [](World& w) { w.CreateObject("Level").AddComponent<Tracer>(); },
      "two-scene load test: the second scene");
  return true;
}();

// The position in buildScenes is the scene's index: Menu is 0 and Level is 1.
WorldConfig TwoScenes() {
  WorldConfig cfg;
  cfg.buildScenes = {"CoreTest.Menu", "CoreTest.Level"};
  return cfg;
}

TEST(SceneLoadTest, RegisteredScenesAreListedWithTheirPurpose) {
  ASSERT_TRUE(registered);
  bool found = false;
  for (const auto& [name, purpose] : World::RegisteredScenes())
    if (name == "CoreTest.Level") found = purpose == "two-scene load test: the second scene";
  EXPECT_TRUE(found);
  World w(TwoScenes());
  EXPECT_EQ(w.SceneCountInBuild(), 2);
  EXPECT_EQ(w.BuildScenes()[1], "CoreTest.Level");
  EXPECT_EQ(w.ActiveSceneIndex(), -1) << "no scene is built until asked";
}

TEST(SceneLoadTest, LoadSceneReplacesTheSceneAtTheEndOfTheFrame) {
  SceneLog().clear();
  World w(TwoScenes());
  w.BuildScene(0);
  EXPECT_EQ(w.ActiveSceneIndex(), 0);
  EXPECT_EQ(SceneLog(), (Log{"Menu.Awake", "Title.Awake"}));
  GameObject* menu = w.Find("Menu");
  ASSERT_NE(menu, nullptr);
  // The handles cover an object, a child and a component. After the load only these may be tested,
  // because the raw menu pointer then refers to a destroyed object.
  const Ref<GameObject> menuRef(menu);
  const Ref<Transform> titleRef(menu->GetTransform().Find("Title"));
  const Ref<Loader> loaderRef(menu->GetComponent<Loader>());

  GameObject& keeper = w.CreateObject("Keeper");
  Ticker& ticker = keeper.AddComponent<Ticker>();
  GameObject& keptChild = w.CreateObject("KeptChild", &keeper.GetTransform());
  w.DontDestroyOnLoad(keptChild);  // keeps its whole root hierarchy
  // Made by the test and not by a scene builder, yet it must go with the old scene since nothing
  // marks it as kept.
  GameObject& plain = w.CreateObject("Plain");
  const Ref<GameObject> plainRef(plain);

  // Frame 1 runs the first Start hooks; clearing the log afterwards leaves only frame 2 to
  // compare.
  w.Step(kFrame);
  SceneLog().clear();
  w.Step(kFrame);  // frame 2 asks for scene 1
  EXPECT_EQ(SceneLog(), (Log{"Loader.LateUpdate", "Title.OnDestroy", "Menu.OnDestroy", "Level.Awake"}))
      << "the old scene lives through the frame; then it is destroyed and the new one built and woken";
  for (bool gone : {menuRef == nullptr, titleRef == nullptr, loaderRef == nullptr, plainRef == nullptr})
    EXPECT_TRUE(gone);
  EXPECT_EQ(w.ActiveSceneIndex(), 1);
  // Comparing addresses shows that the kept objects are the same ones, not rebuilt copies.
  EXPECT_EQ(w.Find("Keeper"), &keeper);
  EXPECT_EQ(w.Find("Keeper/KeptChild"), &keptChild);
  ASSERT_NE(w.Find("Level"), nullptr);

  SceneLog().clear();
  w.Step(kFrame);
  // Level was woken at the end of frame 2, so its Start waits for frame 3.
  EXPECT_EQ(SceneLog(), (Log{"Level.Start"}));
  EXPECT_EQ(ticker.ticks, (Log{"1:0", "2:0", "3:1"})) << "the kept routine runs on across the load";
  EXPECT_EQ(ticker.RunningRoutineCount(), 1);

  // Loading by name works the same way.
  w.LoadScene("CoreTest.Menu");
  w.Step(kFrame);
  EXPECT_EQ(w.ActiveSceneIndex(), 0);
  EXPECT_NE(w.Find("Menu"), nullptr);
  EXPECT_EQ(w.Find("Level"), nullptr);
}

TEST(SceneLoadTest, BadSceneRequestsThrowOutOfRange) {
  World w(TwoScenes());
  EXPECT_THROW(w.LoadScene(2), std::out_of_range);
  EXPECT_THROW(w.LoadScene(-1), std::out_of_range);
  EXPECT_THROW(w.LoadScene("CoreTest.Nowhere"), std::out_of_range);
  EXPECT_THROW(w.BuildScene(5), std::out_of_range);
  WorldConfig cfg;
  cfg.buildScenes = {"CoreTest.NotRegistered"};
  // Constructing the World with an unregistered name is accepted; the throw comes when that scene
  // is built.
  World unregistered(cfg);
  EXPECT_THROW(unregistered.BuildScene(0), std::out_of_range);
  w.Step(kFrame);  // a refused request leaves nothing pending
  EXPECT_EQ(w.ActiveSceneIndex(), -1);
}

}  // namespace
