// ItemPointer: marks a world object on the overlay. A sign sprite sits on the target while it is
// inside the bordered screen, an arrow at the border while it is not. Needs a child "Pointer" with
// a RectTransform (driven = false, code places it) and an Image, and a main camera.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"

class ItemPointer : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::RectTransform> pointerRectTransform;
  float borderSize = 100;
  engine::Ref<engine::Image> image;
  // Sprite names.
  std::string arrow;
  std::string sign;

  void Awake() override;
  void Update() override;

  // Shows the pointer and makes `item` its target.
  void SetItemTransformForTutorials(engine::Ref<engine::GameObject> item);

  void Dump(nlohmann::json& out) const override;
};
