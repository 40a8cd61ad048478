// TriggerSystem: reports trigger overlaps between colliders after every physics step
// (OnTriggerEnter / Stay / Exit on both sides' components). Engine-internal; game code only
// writes the callbacks and reads `other.GetGameObject()`. Works on Collider world shapes.
//
// WHO TAKES PART. A collider is a candidate in a step when it is enabled, on a live object that is
// active in the hierarchy, and not in a template. A pair is tested when at least one side is a
// trigger and at least one side's object hears triggers (GameObject::HearsTriggers: a component
// whose class overrides a trigger callback); two colliders on the same object are a pair like any
// other. A pile of pickups that only the walker listens for is then a pile of pairs with the
// walker, not one pair for every two pickups that touch. An object that gains its first listener
// while overlapping gets Enter in the next step; one that loses its last has nothing to call.
//
// WHAT A STEP REPORTS. Compared with the pairs that overlapped in the previous step:
//   - Enter: a pair overlaps now and did not then (touching counts as overlapping);
//   - Stay:  a pair overlapped then and still does;
//   - Exit:  a pair overlapped then, does not now, and both sides are still candidates.
// A pair whose side stopped being a candidate (disabled, deactivated, destroyed) is dropped
// without Exit; should it become a candidate again while overlapping, that is a fresh Enter.
//
// ORDER. Colliders are numbered in the order they woke; a pair's key is (smaller number, larger).
// A step first collects all its events, then delivers every Enter in key order, then every Stay in
// key order, then every Exit in key order. For pair (a, b), a being the side with the smaller
// number: each component of a's object that is active and enabled gets the call with b as
// argument, in component order, then each such component of b's object gets it with a. Calls do
// not travel to parent objects.
//
// CALLBACKS MAY CHANGE THE SCENE. Each call goes through World::SafeCall, so a throw ends only that
// call. Before each call both colliders must still exist (a DestroyImmediate'd side skips the rest
// of its pair's calls) and the receiving component must be active and enabled. Colliders disabled,
// deactivated, destroyed or created by a callback take effect in the next step.
//
// HOW A STEP RUNS: TriggerVolumes brings every volume up to date and lists the changed ones in the
// TriggerBroadPhase; each changed volume asks it (or its NearTriggerMemo) for the volumes it may
// meet and tests those exactly; TriggerPairCache keeps the pairs of unchanged volumes and diffs the
// step's pairs against the last step's; TriggerEvents delivers the callbacks.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Collider.h"
#include "platform/NearTriggerMemo.h"
#include "platform/TriggerBroadPhase.h"
#include "platform/TriggerEvents.h"
#include "platform/TriggerPairCache.h"
#include "platform/TriggerVolumes.h"
#include "platform/World.h"

namespace engine {

class TriggerSystem final : public System {
 public:
  static constexpr Phase kPhases[] = {Phase::AfterFixedStep};

  TriggerSystem() = default;
  TriggerSystem(const TriggerSystem&) = delete;
  TriggerSystem& operator=(const TriggerSystem&) = delete;

  // Called from Collider::Awake. A collider registered twice keeps its first number.
  void Register(Collider& collider) { volumes.Register(collider); }

  // One physics step's worth of overlap tests and callbacks.
  void Run(World& world, Phase phase) override;

  // Candidate colliders (triggers or not) whose volume overlaps or touches the sphere, in the
  // order they woke. Uses the transforms as they are now, not as of the last step.
  std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius) const;

  // Pairs overlapping as of the last step.
  int PairCount() const { return static_cast<int>(pairs.Count()); }

 private:
  static bool IsCandidate(const Collider& c);
  void FindOverlaps();
  void Query(std::uint32_t self);
  void Test(std::uint32_t self, std::uint32_t other);
  void Report(TriggerEvent kind, std::uint32_t low, std::uint32_t high);
  void Compact();

  TriggerVolumes volumes;
  TriggerBroadPhase broadPhase;
  NearTriggerMemo near;
  TriggerPairCache pairs;
  TriggerEvents events;
  // Scratch kept between steps so a steady scene allocates nothing.
  std::vector<std::uint32_t> candidates;
  std::vector<std::uint32_t> remap;
  bool running = false;
};

}  // namespace engine
