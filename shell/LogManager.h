// LogManager: forwards level start, completion and failure to the analytics service
// (World::analytics()). No fields; subscribes on creation, withdraws when destroyed.
#pragma once

#include "shell/Singleton.h"

class LogManager : public Singleton<LogManager> {
 public:
  void Awake() override;
  void OnDestroy() override;

  void LevelStarted();  // with the saved "Level", 0 when absent
  void Success();
  void Fail();
};
