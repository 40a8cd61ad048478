// BallMovement: per-frame trailing of a stack point (x and z only) and turning with the path.
#include "delivery/BallMovement.h"

#include <nlohmann/json.hpp>

#include "delivery/BoxPool.h"
#include "platform/PathFollower.h"

void BallMovement::Start() {
  engine::World& world = GetWorld();
  path = world.FindObjectOfType<engine::PathCreator>();
  boxPool = world.FindObjectOfType<BoxPool>();
}

void BallMovement::Update() {
  engine::World& world = GetWorld();
  engine::Transform* followedPoint = followedCube.Get();
  if (followedPoint == nullptr) [[unlikely]] {
    BackToPool();
    return;
  }
  engine::Transform& t = GetTransform();
  const glm::vec3 current = t.GetPosition();
  const glm::vec3 followed = followedPoint->GetPosition();
  const float smoothTime = world.time.fixedDeltaTime * static_cast<float>(index);
  const float dt = world.time.deltaTime;
  // The spring's coefficients change only with the stack place or the frame time.
  if (!(smoothTime == springSmoothTime && dt == springDeltaTime)) {
    spring = engine::math::SmoothDampCoefficientsFor(smoothTime, engine::math::kInfinity, dt);
    springSmoothTime = smoothTime;
    springDeltaTime = dt;
  }
  // Height stays as it is: only loading and unloading tweens move cargo vertically.
  const glm::vec3 target(followed.x, current.y, followed.z);
  t.SetPosition(engine::math::SmoothDamp(current, target, velocity, spring, dt));

  engine::Transform* carrier = motor.Get();
  engine::PathCreator* creator = path.Get();
  if (carrier == nullptr || creator == nullptr) return;
  engine::Transform* root = carrier->GetParent();
  if (root == nullptr) [[unlikely]]
    ThrowNoMotorRoot(*carrier);
  // The follower of a motor root never changes; look it up again only when the motor does.
  engine::PathFollower* rootFollower = follower.Get();
  if (rootFollower == nullptr || !(followerRoot.Id() == root->Id())) [[unlikely]] {
    rootFollower = &root->GetGameObject().GetComponentChecked<engine::PathFollower>();
    follower = rootFollower;
    followerRoot = root;
  }
  glm::quat rotation, normalized;
  const engine::VertexPath& road = creator->Path();
  road.GetRotationAtDistance(road.DistanceOnPath(rootFollower->distanceTravelled, rootFollower->endOfPathInstruction),
                             rootFollower->endOfPathInstruction, rotation, normalized);
  t.SetRotation(rotation, normalized);
}

void BallMovement::BackToPool() {
  engine::GameObject& self = GetGameObject();
  self.SetActive(false);
  boxPool->_Pool.push_back(engine::Ref<engine::GameObject>(self));
  GetWorld().Destroy(*this);
}

void BallMovement::ThrowNoMotorRoot(const engine::Transform& carrier) const {
  throw engine::SceneContentError("BallMovement on \"" + GetGameObject().name + "\": motor \"" +
                                  carrier.GetGameObject().name +
                                  "\" has no parent; the motor root with the PathFollower must hold it");
}

void BallMovement::Dump(nlohmann::json& out) const { out["index"] = index; }
