// ScreenMotion: small motions a renderer shows for Animator states, as the scene asks for them.
// The engine has no animation clips; a scene says which Animator parameter or state stands for
// which visible motion (a bob while walking, a pulse while counting), and the renderer plays it on
// the screen only, never moving the object itself. The first rule that matches an Animator wins,
// so rules for named objects come before general ones.
#pragma once

#include <string>

namespace engine {

struct ScreenMotion {
  enum class Trigger { IntEquals, BoolTrue, StatePlayed };
  enum class Effect { Bob, Pulse, PulseOnce };
  std::string object;  // the object's name; empty: any object
  Trigger trigger = Trigger::BoolTrue;
  std::string name;  // the parameter (IntEquals, BoolTrue) or the state (StatePlayed)
  int value = 1;     // for IntEquals
  Effect effect = Effect::Bob;
};

}  // namespace engine
