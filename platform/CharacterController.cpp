// CharacterController: per-axis sweeps of the character box against the solid colliders near the
// move, found through TriggerSystem::OverlapSphere (colliders register there when they wake).
#include "platform/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/TriggerSystem.h"
#include "platform/World.h"

namespace engine {

namespace {

// A sweep samples the path at most this far apart (in half box lengths along the axis), so no
// solid, however thin, falls between two samples.
constexpr int kMaxSamples = 256;
// Halvings of the last free-to-blocked interval; far below float precision for game distances.
constexpr int kBisections = 24;

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

ColliderShape BoxShape(glm::vec3 center, glm::vec3 halfExtents) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.box = Obb{center, halfExtents, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
  return s;
}

Aabb BoxBounds(glm::vec3 center, glm::vec3 halfExtents) { return {center - halfExtents, center + halfExtents}; }

Aabb Union(const Aabb& a, const Aabb& b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }

}  // namespace

glm::vec3 CharacterController::HalfExtents() const {
  const float r = std::max(std::abs(radius), 0.0f);
  return {r, std::abs(height) * 0.5f, r};
}

Aabb CharacterController::WorldBox() const { return BoxBounds(GetTransform().GetPosition() + center, HalfExtents()); }

void CharacterController::GatherSolids(glm::vec3 boxCenter, glm::vec3 displacement) {
  solids.clear();
  const TriggerSystem* registry = GetWorld().FindSystem<TriggerSystem>();
  if (!registry) return;  // no collider has ever woken in this world
  const glm::vec3 half = HalfExtents();
  // Everything a sweep, a step climb or the ground probe can reach during this move.
  Aabb reach = Union(BoxBounds(boxCenter, half), BoxBounds(boxCenter + displacement, half));
  const float margin = std::abs(skinWidth) + 1e-3f;
  reach.min -= glm::vec3(margin);
  reach.max += glm::vec3(margin);
  reach.max.y += std::max(stepOffset, 0.0f);
  const glm::vec3 mid = (reach.min + reach.max) * 0.5f;
  const float enclosing = glm::length(reach.max - mid);

  const GameObject& self = GetGameObject();
  const Transform& selfTransform = GetTransform();
  for (Collider* c : registry->OverlapSphere(mid, enclosing)) {
    if (c->isTrigger || &c->GetGameObject() == &self || c->GetTransform().IsChildOf(selfTransform)) continue;
    Solid s{c->WorldShape(), {}};
    s.bounds = Bounds(s.shape);
    if (IsFinite(s.bounds) && Overlaps(s.bounds, reach)) solids.push_back(s);
  }
}

bool CharacterController::TouchesSolid(glm::vec3 boxCenter, glm::vec3 halfExtents) const {
  const Aabb bounds = BoxBounds(boxCenter, halfExtents);
  const ColliderShape body = BoxShape(boxCenter, halfExtents);
  for (const Solid& s : solids)
    if (Overlaps(bounds, s.bounds) && Overlaps(body, s.shape)) return true;
  return false;
}

float CharacterController::MoveAxis(glm::vec3& boxCenter, int axis, float amount, bool& blocked) {
  blocked = false;
  if (amount == 0.0f || solids.empty()) {
    boxCenter[axis] += amount;
    return amount;
  }
  const float skin = std::abs(skinWidth);
  // Shrunk across the movement, full along it: faces we stand on or lean against stay untouched.
  glm::vec3 half = HalfExtents();
  for (int i = 0; i < 3; ++i)
    if (i != axis) half[i] = std::max(half[i] - skin, 0.0f);
  // Shrunk on every axis: what overlaps this is deeply inside the character, not merely touching.
  const glm::vec3 core = glm::max(HalfExtents() - glm::vec3(skin), glm::vec3(0.0f));

  glm::vec3 step(0.0f);
  step[axis] = amount;
  const Aabb swept = Union(BoxBounds(boxCenter, half), BoxBounds(boxCenter + step, half));
  const Aabb coreBounds = BoxBounds(boxCenter, core);
  const ColliderShape coreShape = BoxShape(boxCenter, core);

  // A solid the character is already deep inside is left out, so it can get out again; one it
  // merely touches stays in, so resting on a floor (or a rounding hair into it) still holds.
  inTheWay.clear();
  for (std::size_t i = 0; i < solids.size(); ++i) {
    const Solid& s = solids[i];
    if (!Overlaps(swept, s.bounds)) continue;
    if (Overlaps(coreBounds, s.bounds) && Overlaps(coreShape, s.shape)) continue;
    inTheWay.push_back(i);
  }
  auto hitAt = [&](float t) {
    const glm::vec3 c = boxCenter + step * t;
    const Aabb b = BoxBounds(c, half);
    const ColliderShape body = BoxShape(c, half);
    for (std::size_t i : inTheWay)
      if (Overlaps(b, solids[i].bounds) && Overlaps(body, solids[i].shape)) return true;
    return false;
  };

  float reached = 1.0f;
  if (!inTheWay.empty()) {
    const float sampleLength = std::max(half[axis], 1e-3f);
    const int samples = std::clamp(static_cast<int>(std::ceil(std::abs(amount) / sampleLength)), 1, kMaxSamples);
    for (int i = 1; i <= samples; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(samples);
      if (!hitAt(t)) continue;
      float lo = static_cast<float>(i - 1) / static_cast<float>(samples), hi = t;
      for (int k = 0; k < kBisections; ++k) {
        const float m = (lo + hi) * 0.5f;
        (hitAt(m) ? hi : lo) = m;
      }
      reached = lo;
      blocked = true;
      break;
    }
  }
  const float moved = amount * reached;
  boxCenter[axis] += moved;
  return moved;
}

void CharacterController::Move(glm::vec3 displacement) {
  if (!IsFinite(displacement))
    throw std::invalid_argument("CharacterController.Move on \"" + GetGameObject().name +
                                "\": the displacement is not a finite vector; check the speeds and frame time");
  Transform& t = GetTransform();
  const glm::vec3 startCenter = t.GetPosition() + center;
  glm::vec3 boxCenter = startCenter;
  GatherSolids(boxCenter, displacement);

  const bool wasGrounded = isGrounded;
  for (int axis : {0, 2}) {
    bool blocked = false;
    const float moved = MoveAxis(boxCenter, axis, displacement[axis], blocked);
    const float rest = displacement[axis] - moved;
    if (!blocked || !wasGrounded || stepOffset <= 0.0f) continue;
    // Try the rest of the way lifted by the step height, then settle back down.
    glm::vec3 lifted = boxCenter;
    bool ignored = false;
    const float lift = MoveAxis(lifted, 1, stepOffset, ignored);
    const float further = MoveAxis(lifted, axis, rest, ignored);
    if (std::abs(further) <= 1e-5f) continue;
    MoveAxis(lifted, 1, -lift, ignored);
    boxCenter = lifted;
  }
  bool blockedY = false;
  MoveAxis(boxCenter, 1, displacement.y, blockedY);

  isGrounded = blockedY && displacement.y < 0.0f;
  if (!isGrounded && displacement.y <= 0.0f && !solids.empty()) {
    glm::vec3 probeHalf = HalfExtents();
    const float skin = std::abs(skinWidth);
    probeHalf.x = std::max(probeHalf.x - skin, 0.0f);
    probeHalf.z = std::max(probeHalf.z - skin, 0.0f);
    isGrounded = TouchesSolid(boxCenter - glm::vec3(0.0f, skin, 0.0f), probeHalf);
  }

  t.SetPosition(boxCenter - center);
  const float dt = GetWorld().time.deltaTime;
  velocity = dt > 0.0f ? (boxCenter - startCenter) / dt : glm::vec3(0.0f);
}

void CharacterController::Dump(nlohmann::json& out) const { out["isGrounded"] = isGrounded; }

}  // namespace engine
