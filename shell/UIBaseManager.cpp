// UIBaseManager: start-up wiring of the overlay and the start of play. A missing overlay child
// ends start-up at that step (the engine counts the failure), so later steps do not run.
#include "shell/UIBaseManager.h"

#include "daynight/GeceGunduz.h"
#include "economy/Key.h"
#include "fleet/GManager.h"
#include "platform/Button.h"
#include "platform/CanvasGroup.h"
#include "platform/Prefs.h"
#include "platform/Text.h"
#include "shell/HapticManager.h"
#include "shell/NumberFormat.h"
#include "shell/SoundManager.h"
#include "tutorial/TutorialControl.h"

namespace {
// Tutorial steps 0..7 still have something to show; 8 means the tutorial is done.
constexpr int kLastTutorialStep = 7;
}  // namespace

void UIBaseManager::Start() {
  engine::World& world = GetWorld();
  gman = world.FindObjectOfType<GManager>();
  tutControl = world.FindObjectOfType<TutorialControl>();
  geceGunduz = world.FindObjectOfType<GeceGunduz>();
  CPIVideo();
  InitObjects();
  AddListeners();
  tapToStartBtn->GetGameObject().SetActive(true);
}

void UIBaseManager::CPIVideo() {
  if (!isCpiVideo) return;
  for (engine::Transform* child : GetTransform().Children())
    if (auto* group = child->GetGameObject().GetComponent<engine::CanvasGroup>()) group->alpha = 0;
}

void UIBaseManager::InitObjects() {
  engine::GameObject& overlay = GetGameObject();
  levelText = overlay.Child("LevelBar").GetComponentInChildren<engine::Text>();
  tapToStartBtn = overlay.Child("FullscreenButton").GetComponent<engine::Button>();
  // The panels usually start hidden, so their buttons are looked up including inactive objects.
  failPanel = overlay.Child("FullscreenFail");
  tapToRetryBtn = failPanel->GetComponentInChildren<engine::Button>(true);
  successPanel = overlay.Child("FullscreenSuccess");
  tapToContinue = successPanel->GetComponentInChildren<engine::Button>(true);
  engine::Prefs& prefs = GetWorld().prefs();
  // A first launch has no level yet but the player is on level 1.
  const int shownLevel = prefs.HasKey(Key::Level) ? prefs.GetInt(Key::Level, 0) : 1;
  levelText->text = "LVL " + NumberFormat::Plain(shownLevel);
}

void UIBaseManager::AddListeners() {
  // Handles, not `this`: a clone of the overlay gets actions that point at its own manager, and
  // the virtual call reaches the most derived override.
  const engine::Ref<UIBaseManager> self(*this);
  tapToContinue->AddListener([self] {
    SoundManager::Play(SoundType::Button);
    self->TapToContinue();
  });
  tapToRetryBtn->AddListener([self] {
    SoundManager::Play(SoundType::Button);
    self->TapToRetry();
  });
  tapToStartBtn->AddListener([self] {
    SoundManager::Play(SoundType::Button);
    self->TapToStart();
  });
}

void UIBaseManager::TapToStart() {
  // First, so a second tap does nothing even if a later step fails.
  tapToStartBtn->RemoveAllListeners();
  gman->isGameActive = true;
  if (GetWorld().prefs().HasKey("Motor0"))
    gman->SavedMotors();
  else
    gman->InstantFirstMotor(1);
  // Stored at once, so the first autosave keeps the fleet a kill would otherwise lose.
  gman->WriteFleet();
  if (gman->tutCount <= kLastTutorialStep) tutControl->Tutorial();
  // Owned by the overlay, so the cycle runs as long as the UI manager does.
  StartRoutine(geceGunduz->GeceControl());
  tapToStartBtn->GetGameObject().SetActive(false);
}

void UIBaseManager::TapToContinue() { tapToContinue->RemoveAllListeners(); }

void UIBaseManager::TapToRetry() { tapToRetryBtn->RemoveAllListeners(); }

void UIBaseManager::SuccesGame() {
  if (successPanel->IsActiveSelf()) return;
  HapticManager::Haptic(HapticType::Success);
  SoundManager::Play(SoundType::Purchase);
  successPanel->SetActive(true);
}

void UIBaseManager::FailGame() {
  if (failPanel->IsActiveSelf()) return;
  HapticManager::Haptic(HapticType::Failure);
  SoundManager::Play(SoundType::NotEnoughMoney);
  failPanel->SetActive(true);
}
