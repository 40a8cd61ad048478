// GameState names, for dumps.
#include "shell/GameState.h"

const char* GameStateName(GameState state) {
  switch (state) {
    case GameState::Stop: return "Stop";
    case GameState::Play: return "Play";
    case GameState::Fail: return "Fail";
    case GameState::Succes: return "Succes";
    case GameState::Wait: return "Wait";
    case GameState::Final: return "Final";
  }
  // Reached only by a value without an enumerator, such as 6 cast to GameState; each named state
  // returns above.
  return "Unknown";
}
