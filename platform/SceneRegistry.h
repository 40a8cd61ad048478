// SceneRegistry: the scenes this program can build, by name, each with its builder and a line
// saying what it is for. The scene files fill it at start-up through World::RegisterScene; a
// World builds the ones its build list names.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class World;
using SceneBuilder = std::function<void(World&)>;

class SceneRegistry {
 public:
  // Registering a name again replaces its builder and purpose.
  static void Register(std::string name, SceneBuilder builder, std::string purpose);
  // The builder registered under `name`, or nullptr.
  static const SceneBuilder* Find(const std::string& name);
  // Every registered scene as (name, purpose), by name.
  static std::vector<std::pair<std::string, std::string>> List();
};

}  // namespace engine
