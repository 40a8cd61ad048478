// DepoManager: holds the depot points, one per path in path order (depot point k belongs to path k).
// Data only; GManager switches them on.
#pragma once

#include "platform/Engine.h"

class DepoManager : public engine::Component {
 public:
  engine::List<engine::Ref<engine::GameObject>> DepoPoints;
};
