// LogManager: the analytics hooks of the game flow.
#include "shell/LogManager.h"

#include "economy/Key.h"
#include "platform/Analytics.h"
#include "platform/Prefs.h"
#include "shell/UIManager.h"

// Passes the UI's start, success and fail events on to analytics, from creation until OnDestroy
// withdraws the subscriptions.
void LogManager::Awake() {
  UIManager::OnStart.Subscribe(*this, &LogManager::LevelStarted);
  UIManager::OnSuccess.Subscribe(*this, &LogManager::Success);
  UIManager::OnFail.Subscribe(*this, &LogManager::Fail);
}

void LogManager::OnDestroy() { UIManager::WithdrawAll(*this); }

// The level is read when the event fires, not cached at Awake, so a number saved in between is
// reported.
void LogManager::LevelStarted() { GetWorld().analytics().LevelStarted(GetWorld().prefs().GetInt(Key::Level, 0)); }
void LogManager::Success() { GetWorld().analytics().LevelCompleted(); }
void LogManager::Fail() { GetWorld().analytics().LevelFailed(); }
