// LevelManager: loads level scenes after a retry or a success, mapping the saved "Level" onto the
// level scenes (by default every scene of the build after index 0, which is never a level; a game
// mode names its own). Survives scene loads; a load starts 1 s after the event.
#pragma once

#include <string>

#include "platform/Engine.h"

class LevelManager : public engine::Component {
 public:
  // Build index of the scene the loading routine is about to load.
  int level = 0;
  // The scenes that are levels, by build-list name, in level order: level k plays entry k - 1,
  // and levels past the last start again from the first. Set in the scene; empty means every
  // scene of the build after index 0, in build order. A mode with levels of its own (the runner)
  // names them here, so that its next level is never another mode's scene.
  engine::List<std::string> levelScenes;

  void Awake() override;
  void OnDestroy() override;

  void LoadNextLevel();
  void LoadSameLevel();
  engine::Routine LoadLevel();

  void Dump(nlohmann::json& out) const override;  // {"level": 2}
};
