// RunnerUIManager: the start tap of the runner scene.
#include "runner/RunnerUIManager.h"

#include "platform/Button.h"

void RunnerUIManager::TapToStart() {
  // First, so a second tap does nothing even if a later step fails.
  tapToStartBtn->RemoveAllListeners();
  tapToStartBtn->GetGameObject().SetActive(false);
  OnStart.Raise();
}
