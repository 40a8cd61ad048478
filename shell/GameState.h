// GameState: the state of a level as CurrentGameState holds it. Values are fixed (saved scenes and
// tools refer to them by number).
#pragma once

#include <cstdint>

enum class GameState : std::int32_t { Stop = 0, Play = 1, Fail = 2, Succes = 3, Wait = 4, Final = 5 };

// "Stop", "Play", …; "Unknown" for a value outside the enumeration.
const char* GameStateName(GameState state);
