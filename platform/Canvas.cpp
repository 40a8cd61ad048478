// Canvas: registers the UI system with the world.
#include "platform/Canvas.h"

#include <nlohmann/json.hpp>

#include "platform/UiSystem.h"
#include "platform/World.h"

namespace engine {

void Canvas::Awake() { GetWorld().GetSystem<UiSystem>().Bind(GetWorld()); }

void Canvas::Dump(nlohmann::json& out) const {
  out["sortingOrder"] = sortingOrder;
  out["worldSpace"] = worldSpace;
}

}  // namespace engine
