// TransformDoorManager: shows the one of a door's candidate models that matches the door's type
// (a model whose name contains "Clover", "Heart" or "Hat"). A pure set-up step: it applies when
// the door wakes with the scene and whenever SetType changes the type; nothing runs per frame.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"
#include "runner/TransformType.h"

class TransformDoorManager : public engine::Component {
 public:
  TransformType type = TransformType::Clover;
  engine::List<engine::Ref<engine::GameObject>> models;

  // The scene's choice of model is carried into the build here, once the door's fields are set.
  void Awake() override;

  // Changes the type and shows the matching model.
  void SetType(TransformType newType);
  // Activates every model whose name contains the type's name (case-sensitive) and deactivates
  // the others. A missing model stops the selection there.
  void SelectModels();

  // transformType, activeModel (the first shown model or null) and activeModels.
  void Dump(nlohmann::json& out) const override;
};
