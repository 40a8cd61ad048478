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
  engine::Transform* followedPoint = followedCube.Get();
  if (followedPoint == nullptr) [[unlikely]] {
    BackToPool();
    return;
  }
  engine::World& world = GetWorld();
  engine::Transform& t = GetTransform();
  const glm::vec3 current = t.GetPosition();
  const glm::vec3 followed = followedPoint->GetPosition();
  // Height stays as it is: only loading and unloading tweens move cargo vertically.
  const glm::vec3 target(followed.x, current.y, followed.z);
  // The lag grows with the place in the stack: with a fixed step of 0.02 s, index 1 smooths over
  // 0.02 s and index 5 over 0.1 s.
  const float smoothTime = world.time.fixedDeltaTime * static_cast<float>(index);
  // SmoothDamp keeps its current speed in velocity between frames, so the member must outlive the
  // call for the motion to stay smooth.
  t.SetPosition(
      engine::math::SmoothDamp(current, target, velocity, smoothTime, engine::math::kInfinity, world.time.deltaTime));

  engine::Transform* carrier = motor.Get();
  engine::PathCreator* creator = path.Get();
  // Cargo without a motor has already trailed its point above; only the turning is skipped.
  if (carrier == nullptr || creator == nullptr) return;
  engine::Transform* root = carrier->GetParent();
  if (root == nullptr) [[unlikely]]
    ThrowNoMotorRoot(*carrier);
  const auto& follower = root->GetGameObject().GetComponentChecked<engine::PathFollower>();
  const engine::VertexPath& road = creator->Path();
  const engine::EndOfPathInstruction end = follower.endOfPathInstruction;
  // The turn comes from the motor's distance, not the cargo's own place, so a whole stack turns
  // alike however far its upper items lag.
  road.TurnToDistance(t, road.DistanceOnPath(follower.distanceTravelled, end), end);
}

void BallMovement::BackToPool() {
  engine::GameObject& self = GetGameObject();
  self.SetActive(false);
  boxPool->_Pool.push_back(engine::Ref<engine::GameObject>(self));
  // Destroys this component only; the object itself now waits in the pool. BoxPool::BoxDelay adds
  // a new BallMovement at each loan, so one left here would move the box as well.
  GetWorld().Destroy(*this);
}

void BallMovement::ThrowNoMotorRoot(const engine::Transform& carrier) const {
  throw engine::SceneContentError("BallMovement on \"" + GetGameObject().name + "\": motor \"" +
                                  carrier.GetGameObject().name +
                                  "\" has no parent; the motor root with the PathFollower must hold it");
}

void BallMovement::Dump(nlohmann::json& out) const { out["index"] = index; }
