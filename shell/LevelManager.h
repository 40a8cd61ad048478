// LevelManager: loads level scenes after a retry or a success, mapping the saved "Level" onto the
// build's scenes (index 0 is never a level). Survives scene loads; a load starts 1 s after the event.
#pragma once

#include "platform/Engine.h"

class LevelManager : public engine::Component {
 public:
  // Build index of the scene the loading routine is about to load.
  int level = 0;

  void Awake() override;
  void OnDestroy() override;

  void LoadNextLevel();
  void LoadSameLevel();
  engine::Routine LoadLevel();

  void Dump(nlohmann::json& out) const override;  // {"level": 2}
};
