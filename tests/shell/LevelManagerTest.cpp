// Tests of level loading: saved level -> build index, what is written back, the 1 s delay, and the
// manager surviving the load. Uses dummy scenes registered under ShellTest.* names.
#include "shell/LevelManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Analytics.h"
#include "platform/MemoryPrefs.h"
#include "shell/UIManager.h"

namespace {

constexpr int kMaxScenes = 5;

std::string SceneName(int index) { return "ShellTest.Scene" + std::to_string(index); }

// Scene 0 boots with the level manager; every scene leaves a marker object named after its index.
void RegisterDummyScenes() {
  for (int i = 0; i < kMaxScenes; ++i)
    engine::World::RegisterScene(SceneName(i), [i](engine::World& w) {
      w.CreateObject("Scene" + std::to_string(i));
      if (i == 0) w.CreateObject("LevelLoader").AddComponent<LevelManager>();
    });
}

enum class Op { Next, Same };

struct LoadCase {
  int sceneCount;
  std::optional<int> saved;
  Op op;
  int loaded;      // build index that ends up active
  int levelAfter;  // saved "Level" afterwards
};

class LevelManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterDummyScenes(); }

  engine::WorldConfig Config(int sceneCount) {
    engine::WorldConfig c;
    c.prefs = &prefs;
    c.analytics = &analytics;
    for (int i = 0; i < sceneCount; ++i) c.buildScenes.push_back(SceneName(i));
    return c;
  }

  static void StepSeconds(engine::World& world, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) world.Step(1.0f / 60);
  }

  engine::MemoryPrefs prefs;
  engine::RecordingAnalytics analytics;
};

TEST_F(LevelManagerTest, SavedLevelMapsOntoTheLevelScenesOfTheBuild) {
  const std::vector<LoadCase> cases = {
      {4, std::nullopt, Op::Same, 1, 1},  // first launch, retry: level 1 is written
      {4, std::nullopt, Op::Next, 1, 1},
      {4, 0, Op::Same, 1, 1},
      {4, 1, Op::Next, 2, 2},
      {4, 2, Op::Same, 2, 2},
      {4, 3, Op::Next, 1, 4},  // past the last scene: cycles, the level keeps counting
      {4, 6, Op::Same, 3, 6},
      {4, 7, Op::Same, 1, 7},
      {4, -3, Op::Same, 1, 1},
      {3, 2, Op::Next, 1, 3},
      {2, 1, Op::Next, 1, 2},
      {2, 5, Op::Same, 1, 5},
      {5, 4, Op::Same, 4, 4},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE("scenes " + std::to_string(c.sceneCount) + ", saved " + (c.saved ? std::to_string(*c.saved) : "none") +
                 (c.op == Op::Next ? ", next" : ", same"));
    prefs = engine::MemoryPrefs();
    if (c.saved) prefs.SetInt("Level", *c.saved);
    engine::World world(Config(c.sceneCount));
    world.BuildScene(0);
    engine::Ref<LevelManager> manager(world.FindObjectOfType<LevelManager>());
    ASSERT_TRUE(manager.Valid());

    (c.op == Op::Next ? UIManager::OnLoadNextLevel : UIManager::OnRetry).Raise();
    EXPECT_EQ(manager->level, c.loaded);
    EXPECT_EQ(prefs.GetInt("Level", -100), c.levelAfter);

    StepSeconds(world, 0.5f);
    EXPECT_EQ(world.ActiveSceneIndex(), 0);
    StepSeconds(world, 0.6f);
    EXPECT_EQ(world.ActiveSceneIndex(), c.loaded);
    EXPECT_NE(world.Find("Scene" + std::to_string(c.loaded)), nullptr);
    EXPECT_EQ(world.Find("Scene0"), nullptr);
    // The manager survived the load with its subscriptions.
    EXPECT_TRUE(manager.Valid());
    EXPECT_EQ(prefs.GetInt("Level", -100), c.levelAfter);
    EXPECT_EQ(world.FailureCount(), 0u);
  }
}

// A mode that names its level scenes plays only those, in its order, and cycles through them.
TEST_F(LevelManagerTest, NamedLevelScenesAreTheOnlyLevels) {
  const struct {
    std::vector<int> levels;  // build indices of the named scenes, in level order
    std::optional<int> saved;
    Op op;
    int loaded;
    int levelAfter;
  } cases[] = {
      {{3}, std::nullopt, Op::Same, 3, 1},
      {{3}, 1, Op::Next, 3, 2},  // the next run of a one-scene mode is that scene again
      {{3}, 6, Op::Next, 3, 7},
      {{3, 1}, 1, Op::Next, 1, 2},
      {{3, 1}, 2, Op::Next, 3, 3},
      {{3, 1}, 4, Op::Same, 1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("first level scene " + std::to_string(c.levels[0]) + ", saved " +
                 (c.saved ? std::to_string(*c.saved) : "none"));
    prefs = engine::MemoryPrefs();
    if (c.saved) prefs.SetInt("Level", *c.saved);
    engine::World world(Config(4));
    world.BuildScene(0);
    LevelManager& manager = *world.FindObjectOfType<LevelManager>();
    for (int index : c.levels) manager.levelScenes.push_back(SceneName(index));
    (c.op == Op::Next ? UIManager::OnLoadNextLevel : UIManager::OnRetry).Raise();
    EXPECT_EQ(manager.level, c.loaded);
    EXPECT_EQ(prefs.GetInt("Level", -100), c.levelAfter);
    StepSeconds(world, 1.1f);
    EXPECT_EQ(world.ActiveSceneIndex(), c.loaded);
    EXPECT_EQ(world.FailureCount(), 0u);
  }
}

TEST_F(LevelManagerTest, ALevelSceneOutsideTheBuildLoadsNothing) {
  prefs.SetInt("Level", 2);
  engine::World world(Config(4));
  world.BuildScene(0);
  world.FindObjectOfType<LevelManager>()->levelScenes = {SceneName(1), "ShellTest.NoSuchScene"};
  UIManager::OnRetry.Raise();
  StepSeconds(world, 1.5f);
  EXPECT_EQ(world.ActiveSceneIndex(), 0);
  EXPECT_EQ(world.FailureCount(), 1u);
  EXPECT_EQ(prefs.GetInt("Level"), 2);
}

TEST_F(LevelManagerTest, CreationAnnouncesTheMainMenuAndDumpShowsTheLevel) {
  prefs.SetInt("Level", 2);
  engine::World world(Config(4));
  world.BuildScene(0);
  EXPECT_EQ(analytics.Events(), (std::vector<engine::AnalyticsEvent>{{"MainMenuLoaded", std::nullopt}}));
  LevelManager& manager = *world.FindObjectOfType<LevelManager>();
  manager.LoadSameLevel();
  nlohmann::json dump;
  manager.Dump(dump);
  EXPECT_EQ(dump["level"], 2);

  // After the load it still answers the events; the load itself announces nothing.
  StepSeconds(world, 1.1f);
  ASSERT_EQ(world.ActiveSceneIndex(), 2);
  UIManager::OnLoadNextLevel.Raise();
  StepSeconds(world, 1.1f);
  EXPECT_EQ(world.ActiveSceneIndex(), 3);
  EXPECT_EQ(analytics.Events().size(), 1u);
}

TEST_F(LevelManagerTest, ABuildWithOnlyTheBootSceneLoadsNothing) {
  engine::World world(Config(1));
  world.BuildScene(0);
  UIManager::OnRetry.Raise();
  StepSeconds(world, 1.5f);
  EXPECT_EQ(world.ActiveSceneIndex(), 0);
  EXPECT_EQ(world.FailureCount(), 1u);
  EXPECT_FALSE(prefs.HasKey("Level"));
}

}  // namespace
