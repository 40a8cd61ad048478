// SceneRegistry: one table for the whole program, made on first use (scene files register from
// their static initialisers, in no defined order).
#include "platform/SceneRegistry.h"

#include <map>

namespace engine {

namespace {
struct SceneEntry {
  SceneBuilder builder;
  std::string purpose;
};
std::map<std::string, SceneEntry>& Table() {
  static std::map<std::string, SceneEntry> table;
  return table;
}
}  // namespace

void SceneRegistry::Register(std::string name, SceneBuilder builder, std::string purpose) {
  Table()[std::move(name)] = SceneEntry{std::move(builder), std::move(purpose)};
}

const SceneBuilder* SceneRegistry::Find(const std::string& name) {
  const auto it = Table().find(name);
  return it == Table().end() ? nullptr : &it->second.builder;
}

std::vector<std::pair<std::string, std::string>> SceneRegistry::List() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [name, e] : Table()) out.emplace_back(name, e.purpose);
  return out;
}

}  // namespace engine
