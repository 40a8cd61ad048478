// CurrentGameState: holds the level's GameState. Stop until the first pointer release (or
// StartGame), then Succes/Fail on the UI manager's events. Nothing else reads it.
#pragma once

#include "platform/Engine.h"
#include "shell/GameState.h"

class CurrentGameState : public engine::Component {
 public:
  GameState state = GameState::Stop;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void StartGame();
  void Succes();
  void Fail();

  void Dump(nlohmann::json& out) const override;  // {"state": "Play"}
};
