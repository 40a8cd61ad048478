// UIManager: the base flow first, then the matching class-wide event.
#include "shell/UIManager.h"

void UIManager::WithdrawAll(const engine::Component& subscriber) {
  OnStart.Withdraw(subscriber);
  OnSuccess.Withdraw(subscriber);
  OnFail.Withdraw(subscriber);
  OnRetry.Withdraw(subscriber);
  OnLoadNextLevel.Withdraw(subscriber);
}

void UIManager::Start() { UIBaseManager::Start(); }

void UIManager::TapToContinue() {
  UIBaseManager::TapToContinue();
  OnLoadNextLevel.Raise();
}

void UIManager::TapToRetry() {
  UIBaseManager::TapToRetry();
  OnRetry.Raise();
}

void UIManager::TapToStart() {
  UIBaseManager::TapToStart();
  OnStart.Raise();
}

// Raised on every call, also when the panel was already up: listeners such as the wallet save
// depend on hearing each one.
void UIManager::SuccesGame() {
  UIBaseManager::SuccesGame();
  OnSuccess.Raise();
}

void UIManager::FailGame() {
  UIBaseManager::FailGame();
  OnFail.Raise();
}
