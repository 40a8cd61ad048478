// KapiControl: the depot door on the depot trigger volume. Opens ("DepoKapi" Z scale 17.115) when
// the leading motor enters and closes (100) when the last one leaves; uses GManager's level order.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class SpeedUp;
class GManager;

class KapiControl : public engine::Component {
 public:
  static constexpr float kOpenZ = 17.115f;
  static constexpr float kClosedZ = 100.0f;
  static constexpr float kDoorTime = 0.2f;

  engine::Ref<SpeedUp> speedUp;
  engine::Ref<GManager> gman;
  int _Counter = 0;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void Dump(nlohmann::json& out) const override;
};
