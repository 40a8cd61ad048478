// CurrentGameState: Stop -> Play on the first pointer release, then Succes/Fail from the UI events.
#include "shell/CurrentGameState.h"

#include <nlohmann/json.hpp>

#include "shell/UIManager.h"

void CurrentGameState::Awake() {
  UIManager::OnFail.Subscribe(*this, &CurrentGameState::Fail);
  UIManager::OnSuccess.Subscribe(*this, &CurrentGameState::Succes);
}

void CurrentGameState::Update() {
  // Only Stop reacts to a release, so one that comes after Succes or Fail leaves the result
  // standing.
  if (state == GameState::Stop && GetWorld().input.PointerUp()) state = GameState::Play;
}

// The events are class-wide, so the subscriptions made in Awake must not outlive this component.
void CurrentGameState::OnDestroy() { UIManager::WithdrawAll(*this); }

void CurrentGameState::StartGame() { state = GameState::Play; }
// The current state is not checked, so the later of two results wins.
void CurrentGameState::Succes() { state = GameState::Succes; }
void CurrentGameState::Fail() { state = GameState::Fail; }

void CurrentGameState::Dump(nlohmann::json& out) const { out["state"] = GameStateName(state); }
