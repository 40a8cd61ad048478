// DoorPassSound: the sound of the runner passing through a transform door. It sits on the door
// with a trigger volume across the track and only listens: the door and the chain work as before.
#pragma once

#include "platform/Engine.h"

class DoorPassSound : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};
