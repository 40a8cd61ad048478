// LevelManager: maps the saved level onto the level scenes and loads it one second later.
#include "shell/LevelManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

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
  // A named level scene that is not in the build stops here, before the level is written.
  std::vector<int> scenes;
  for (const std::string& name : levelScenes) {
    const std::vector<std::string>& build = world.BuildScenes();
    const auto found = std::find(build.begin(), build.end(), name);
    if (found == build.end())
      throw std::runtime_error("LevelManager: level scene \"" + name +
                               "\" is not in the build list; name a scene the build holds");
    scenes.push_back(static_cast<int>(found - build.begin()));
  }
  const int levelCount = scenes.empty() ? sceneCount - 1 : static_cast<int>(scenes.size());
  const int saved = world.prefs().GetInt(Key::Level, 0);
  int number;
  if (saved >= 2 && saved <= levelCount) {
    number = saved;
  } else if (saved <= levelCount) {
    number = 1;
    world.prefs().SetInt(Key::Level, 1);
  } else {
    // Past the last level scene the levels cycle through them again; the saved level keeps counting.
    number = saved % levelCount;
    if (number == 0) number = levelCount;
  }
  level = scenes.empty() ? number : scenes[static_cast<std::size_t>(number - 1)];
  co_await engine::Wait(1.0f);
  GetWorld().LoadScene(level);
}

void LevelManager::Dump(nlohmann::json& out) const { out["level"] = level; }
