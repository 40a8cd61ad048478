// LevelManager: maps the saved level onto build indices 1..N-1 and loads it one second later.
#include "shell/LevelManager.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "economy/Key.h"
#include "platform/Analytics.h"
#include "platform/Prefs.h"
#include "shell/UIManager.h"

void LevelManager::Awake() {
  GetWorld().DontDestroyOnLoad(GetGameObject());
  UIManager::OnLoadNextLevel.Subscribe(*this, &LevelManager::LoadNextLevel);
  UIManager::OnRetry.Subscribe(*this, &LevelManager::LoadSameLevel);
  GetWorld().analytics().MainMenuLoaded();
}

void LevelManager::OnDestroy() { UIManager::WithdrawAll(*this); }

void LevelManager::LoadNextLevel() {
  engine::Prefs& prefs = GetWorld().prefs();
  prefs.SetInt(Key::Level, prefs.GetInt(Key::Level, 0) + 1);
  StartRoutine(LoadLevel());
}

void LevelManager::LoadSameLevel() { StartRoutine(LoadLevel()); }

engine::Routine LevelManager::LoadLevel() {
  engine::World& world = GetWorld();
  const int sceneCount = world.SceneCountInBuild();
  // Scene 0 is the boot scene, so levels need at least one more; with fewer the modulo below has no
  // valid answer.
  if (sceneCount < 2)
    throw std::runtime_error("LevelManager: the build has " + std::to_string(sceneCount) +
                             " scene(s); level loading needs a boot scene and at least one level scene");
  const int lastLevelScene = sceneCount - 1;
  const int saved = world.prefs().GetInt(Key::Level, 0);
  if (saved >= 2 && saved <= lastLevelScene) {
    level = saved;
  } else if (saved <= lastLevelScene) {
    level = 1;
    world.prefs().SetInt(Key::Level, 1);
  } else {
    // Past the last scene the levels cycle through the level scenes again; the saved level keeps counting.
    level = saved % lastLevelScene;
    if (level == 0) level = lastLevelScene;
  }
  co_await engine::Wait(1.0f);
  GetWorld().LoadScene(level);
}

void LevelManager::Dump(nlohmann::json& out) const { out["level"] = level; }
