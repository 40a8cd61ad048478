// TriggerSystem: reports trigger overlaps between colliders after every physics step
// (OnTriggerEnter / Stay / Exit on both sides' components). Engine-internal; game code only
// writes the callbacks and reads `other.GetGameObject()`. Works on Collider world shapes.
//
// WHO TAKES PART. A collider is a candidate in a step when it is enabled, on a live object that is
// active in the hierarchy, and not in a template. A pair is tested when at least one side is a
// trigger; two colliders on the same object are a pair like any other.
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
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Collider.h"
#include "platform/Ref.h"
#include "platform/World.h"

namespace engine {

class TriggerSystem final : public System {
 public:
  static constexpr Phase kPhases[] = {Phase::AfterFixedStep};

  // Called from Collider::Awake. A collider registered twice keeps its first number.
  void Register(Collider& collider);

  // One physics step's worth of overlap tests and callbacks.
  void Run(World& world, Phase phase) override;

  // Candidate colliders (triggers or not) whose volume overlaps or touches the sphere, in the
  // order they woke. Uses the transforms as they are now, not as of the last step.
  std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius) const;

  // Pairs overlapping as of the last step.
  int PairCount() const { return static_cast<int>(pairs.size()); }

 private:
  enum class EventKind : std::uint8_t { Enter, Stay, Exit };
  struct Entry {
    Ref<Collider> collider;
    std::uint64_t number = 0;
    int candidate = -1;  // index into `candidates` during a step, -1 when not taking part
  };
  struct Candidate {
    Collider* collider = nullptr;
    std::uint64_t number = 0;
    ColliderShape shape;
    Aabb bounds;
    float sortKey = 0;  // bounds.min.x, or +infinity when the bounds are not finite
    bool trigger = false;
  };
  struct PairKey {
    std::uint64_t low = 0, high = 0;
    friend bool operator<(const PairKey& a, const PairKey& b) {
      return a.low != b.low ? a.low < b.low : a.high < b.high;
    }
    friend bool operator==(const PairKey& a, const PairKey& b) { return a.low == b.low && a.high == b.high; }
  };
  struct Event {
    Ref<Collider> low, high;
  };

  static bool IsCandidate(const Collider& c);
  void GatherCandidates();
  void SortForSweep();
  void FindOverlaps();
  void DiffWithLastStep();
  int CandidateOf(std::uint64_t number) const;
  void DeliverAll(World& world, const std::vector<Event>& events, EventKind kind);
  void Deliver(World& world, EventKind kind, const Ref<Collider>& self, const Ref<Collider>& other);

  std::vector<Entry> entries;  // by number, which only grows: always sorted
  std::uint64_t nextNumber = 1;
  std::vector<PairKey> pairs;  // overlapping as of the last step, sorted

  // Scratch kept between steps so a steady scene allocates nothing.
  std::vector<Candidate> candidates;
  std::vector<std::uint64_t> sweepNumbers;  // candidate numbers the sweep order was built for
  std::vector<int> sweepOrder;              // candidate indices by sortKey, then index
  std::vector<PairKey> found;
  std::vector<Event> enters, stays, exits;
  std::vector<Ref<Component>> receivers;
  bool running = false;
};

}  // namespace engine
