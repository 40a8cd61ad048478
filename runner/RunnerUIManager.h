// RunnerUIManager: the runner scene's UI manager. The UIManager flow and events unchanged, except
// that the start tap only starts the run: the runner scene has no fleet, tutorial progression or
// night-and-day cycle for the courier's start of play to restore, so this raises OnStart itself.
#pragma once

#include "shell/UIManager.h"

class RunnerUIManager : public UIManager {
 public:
  // Clears the start button's actions (a second tap does nothing), hides it, raises OnStart.
  void TapToStart() override;
};
