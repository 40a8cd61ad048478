// PathFollower: moves its object along a PathCreator's path every frame while it is enabled:
// the travelled distance grows by speed × frame time, and the object takes the point and the
// rotation of the path at that distance. The distance is kept in double precision: it only grows,
// and in single precision a follower left riding for days stops once a frame's step falls below
// the rounding of the sum (4,194,304 units at 12 units a second and 60 frames a second).
#pragma once

#include "platform/Component.h"
#include "platform/PathCreator.h"
#include "platform/Ref.h"

namespace engine {

class PathFollower final : public Component {
 public:
  PathFollower() = default;
  PathFollower(const PathFollower&) = default;

  Ref<PathCreator> pathCreator;
  double distanceTravelled = 0;
  float speed = 5;
  EndOfPathInstruction endOfPathInstruction = EndOfPathInstruction::Loop;

  void Update() override;
  // Re-projects the follower onto its (new) path: the travelled distance becomes the distance
  // along the path closest to where the object stands now. Does nothing without a path.
  void TakeNewPath();
  // Places the object at the current distance without advancing (after code moved the distance).
  void Snap();

  void Dump(nlohmann::json& out) const override;
};

}  // namespace engine
