// WalkerStartButton: the start button's one action in the walker area.
#include "walker/WalkerStartButton.h"

#include <nlohmann/json.hpp>

#include "platform/Button.h"
#include "shell/SoundManager.h"
#include "shell/UIManager.h"

void WalkerStartButton::Start() {
  startButton = GetGameObject().Child("FullscreenButton").GetComponentChecked<engine::Button>();
  startButton->RemoveAllListeners();
  const engine::Ref<WalkerStartButton> self(*this);
  startButton->AddListener([self] {
    SoundManager::Play(SoundType::Button);
    self->StartWalking();
  });
}

void WalkerStartButton::StartWalking() {
  // First, so a second tap does nothing even if a subscriber fails.
  startButton->RemoveAllListeners();
  startButton->GetGameObject().SetActive(false);
  hasStarted = true;
  UIManager::OnStart.Raise();
}

void WalkerStartButton::Dump(nlohmann::json& out) const { out["hasStarted"] = hasStarted; }
