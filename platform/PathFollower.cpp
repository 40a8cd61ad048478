// PathFollower: per-frame movement along the path.
#include "platform/PathFollower.h"

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace engine {

void PathFollower::Update() {
  PathCreator* pc = pathCreator.Get();
  if (!pc || !pc->HasPath()) return;
  // The step in single precision, as the speed and the frame time are; the sum in double.
  distanceTravelled += static_cast<double>(speed * GetWorld().time.deltaTime);
  Snap();
}

void PathFollower::Snap() {
  PathCreator* pc = pathCreator.Get();
  if (!pc || !pc->HasPath()) return;
  const VertexPath& path = pc->Path();
  Transform& t = GetTransform();
  glm::vec3 point;
  glm::quat rotation, normalized;
  path.GetPointAndRotationAtDistance(path.DistanceOnPath(distanceTravelled, endOfPathInstruction), endOfPathInstruction,
                                     point, rotation, normalized);
  t.SetPosition(point);
  t.SetRotation(rotation, normalized);
}

void PathFollower::TakeNewPath() {
  PathCreator* pc = pathCreator.Get();
  if (!pc || !pc->HasPath()) return;
  distanceTravelled = pc->Path().GetClosestDistanceAlongPath(GetTransform().GetPosition());
}

void PathFollower::Dump(nlohmann::json& out) const {
  out["distance"] = distanceTravelled;
  out["speed"] = speed;
  out["path"] = pathCreator.Valid() ? pathCreator->GetGameObject().name : std::string();
}

}  // namespace engine
