// SiraControl: the customer queue of one delivery point (8 slots) and its ground stack of
// packages; serves the head customer every 0.8 s and refills the queue. Depends on GManager (the
// customer template) and DeliveryCount; motors fill the ground stack (MotorControl).
#pragma once

#include <array>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include <glm/glm.hpp>

#include "platform/Engine.h"
#include "platform/MathUtil.h"

class GManager;
class DeliveryCount;

class SiraControl final : public engine::Component {
 public:
  static constexpr int kQueueLength = 8;

  // Customers in queue order; entry 0 is the head.
  engine::List<engine::Ref<engine::GameObject>> _Human;
  // Queue slots, slot 0 at the head.
  engine::List<engine::Ref<engine::Transform>> refPos;
  // Ground packages reserved by a motor, shown or waiting to be shown.
  engine::List<engine::Ref<engine::GameObject>> groundBoxes;
  engine::Ref<GManager> gman;
  engine::Ref<DeliveryCount> deliveryCount;
  engine::Ref<engine::GameObject> StackBoxesParent;
  int deliveryID = 0;
  glm::vec3 refRot{0.0f};

  void Start() override;

  engine::Routine GoToRef(int count);
  engine::Routine SirayaDiz();
  void CheckBoxesIfMusteriAreThere();
  void ElineVer(engine::Ref<engine::GameObject> Musteri, engine::Ref<engine::GameObject> paket);
  void MusteriyiGonder(engine::Ref<engine::GameObject> musteri);
  // The active ground package with the highest child index, or an empty handle.
  engine::Ref<engine::GameObject> GetPackageFromGround();
  // The first ground package not in groundBoxes, or an empty handle.
  engine::Ref<engine::GameObject> GetAvailablePacket();
  void ReleasePackageToGround();

  void Dump(nlohmann::json& out) const override;
};
