// Button: the click action list.
#include "platform/Button.h"

#include <nlohmann/json.hpp>

#include "platform/World.h"

namespace engine {

void Button::AddListener(std::function<void()> action) {
  // Calling an empty function throws std::bad_function_call, so none enters the list or its count.
  if (action) actions.push_back(std::move(action));
}

void Button::RemoveAllListeners() { actions.clear(); }

void Button::Click() {
  // Looping over the member itself would break once an action clears or extends it.
  const std::vector<std::function<void()>> run = actions;
  World& world = GetWorld();
  for (const auto& action : run) world.SafeCall("button action", this, action);
}

void Button::Dump(nlohmann::json& out) const {
  out["interactable"] = interactable;
  out["listenerCount"] = ListenerCount();
}

}  // namespace engine
