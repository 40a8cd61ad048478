// BoxPool: the depot's single pool of boxes. Clones every box once on creation and lends them to
// motors (loading with jump tweens), taking them back when delivered. Depends on MotorControl and
// BallMovement; holds the delivery-point list that the fleet manager opens.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <glm/glm.hpp>

#include "platform/Engine.h"

class BoxPool : public engine::Component {
 public:
  // Idle boxes, all inactive: taken from the front, given back to the back.
  engine::List<engine::Ref<engine::GameObject>> _Pool;
  int needleObjectPoolCount = 125;
  engine::Ref<engine::GameObject> _Box;
  engine::List<engine::Ref<engine::GameObject>> _Motors;
  // Box templates; every pooled box is a clone of one of them.
  engine::List<engine::Ref<engine::GameObject>> _Boxes;
  // Delivery points in opening order, each with a SiraControl.
  engine::List<engine::Ref<engine::GameObject>> DeliveryPoints;

  void Awake() override;

  void CreateBox();
  // Starts a loading of `motor` (the active level model with its MotorControl) from `pos` on this
  // pool and returns at once.
  void GetBox(glm::vec3 pos, engine::Ref<engine::GameObject> motor);
  engine::Routine BoxDelay(engine::Ref<engine::GameObject> motor, glm::vec3 pos);
  void BoxOrder(engine::Ref<engine::GameObject> motor);
  // The caller runs the returned routine on its own component, so it ends with that owner.
  engine::Routine ReleaseBox(engine::Ref<engine::GameObject> box);
  engine::Routine SetNull(engine::Ref<engine::GameObject> box);
  // Stops every loading and pending detach that this pool runs, for all motors.
  void StopCoroutineGet();

  void Dump(nlohmann::json& out) const override;
};
