// Animator: the state an animation controller would be driven by: named boolean and integer
// parameters, and the state last asked to play (with a count per state). No clips are played;
// game code and tests read the parameters and states, a renderer may pose meshes from them.
#pragma once

#include <map>
#include <string>

#include "platform/Component.h"

namespace engine {

class Animator final : public Component {
 public:
  Animator() = default;
  Animator(const Animator&) = default;

  // The state shown until Play is first called.
  std::string defaultState;

  // Unknown names read false / 0; setting a name creates it.
  void SetBool(const std::string& name, bool value) { bools[name] = value; }
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int value) { ints[name] = value; }
  int GetInteger(const std::string& name) const;

  // Makes `state` the current state and counts the play (playing the current state again counts too).
  void Play(const std::string& state);
  std::string CurrentState() const { return played ? state : defaultState; }
  int PlayCount(const std::string& state) const;

  // Listed in the world's RenderLists while enabled and active.
  void OnEnable() override;
  void OnDisable() override;

  void Dump(nlohmann::json& out) const override;

 private:
  // Sorted maps keep dumps in a fixed order.
  std::map<std::string, bool> bools;
  std::map<std::string, int> ints;
  std::map<std::string, int> plays;
  std::string state;
  bool played = false;
};

}  // namespace engine
