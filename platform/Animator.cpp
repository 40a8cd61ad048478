// Animator: parameter lookups, plays and the dump.
#include "platform/Animator.h"

#include <nlohmann/json.hpp>

#include "platform/RenderLists.h"

namespace engine {

// Looks parameters and play counts up with find instead of operator[], so reading an unknown name
// never adds an entry to the maps that Dump writes out.
bool Animator::GetBool(const std::string& name) const {
  const auto it = bools.find(name);
  return it != bools.end() && it->second;
}

int Animator::GetInteger(const std::string& name) const {
  const auto it = ints.find(name);
  return it != ints.end() ? it->second : 0;
}

void Animator::Play(const std::string& newState) {
  state = newState;
  // A flag of its own, so that playing a state with an empty name still replaces defaultState in
  // CurrentState().
  played = true;
  ++plays[newState];
}

int Animator::PlayCount(const std::string& name) const {
  const auto it = plays.find(name);
  return it != plays.end() ? it->second : 0;
}

void Animator::OnEnable() { RenderLists::Enabled(*this); }
void Animator::OnDisable() { RenderLists::Disabled(*this); }

void Animator::Dump(nlohmann::json& out) const {
  out["bools"] = bools;
  out["ints"] = ints;
  out["state"] = CurrentState();
  out["plays"] = plays;
}

}  // namespace engine
