// TransformDoorManager: the model selection by substring of the type's name.
#include "runner/TransformDoorManager.h"

#include <string>

#include <nlohmann/json.hpp>

void TransformDoorManager::Awake() { SelectModels(); }

void TransformDoorManager::SetType(TransformType newType) {
  type = newType;
  SelectModels();
}

void TransformDoorManager::SelectModels() {
  const std::string name = TransformTypeName(type);
  for (engine::Ref<engine::GameObject>& model : models) model->SetActive(model->name.find(name) != std::string::npos);
}

void TransformDoorManager::Dump(nlohmann::json& out) const {
  // "type" is the dump's own key for the component class.
  out["transformType"] = TransformTypeName(type);
  nlohmann::json shown = nlohmann::json::array();
  for (const engine::Ref<engine::GameObject>& model : models)
    if (const engine::GameObject* m = model.Get(); m && m->IsActiveSelf()) shown.push_back(m->name);
  out["activeModel"] = shown.empty() ? nlohmann::json(nullptr) : shown.front();
  out["activeModels"] = std::move(shown);
}
