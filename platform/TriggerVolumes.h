// TriggerVolumes: every collider registered with the trigger system and its world volume, brought
// up to date once a step. Entries are kept in the order the colliders woke (their numbers); an
// entry's index is its place in that order, which only changes when Compact drops dead entries.
//
// A step only redoes work for what changed, which is what makes a step cheap: an entry whose
// collider kept its transform (by Transform::WorldStamp), center, size, trigger flag and listeners
// is Clean and keeps its volume, and the trigger system keeps last step's answers for pairs of two
// Clean entries (see TriggerPairCache). Every other candidate is Dirty and listed anew in the broad
// phase. A built-in box whose root only slid takes its new center from its SlidingBoxPose.
// Without any of this (every volume worked out and every pair found afresh each step) a late
// courier frame costs about 31,000 instructions (40 %) more, and an idle walker frame 8 times as
// much (callgrind). Refresh always works with the same broad phase, which it keeps up to date.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Collider.h"
#include "platform/Ref.h"
#include "platform/SlidingBoxPose.h"

namespace engine {

class TriggerBroadPhase;

class TriggerVolumes {
 public:
  // Where an entry stands in the step being worked out. At the start of a step it still says how
  // the last step saw it: Out means it was not a candidate then.
  enum class State : std::uint8_t {
    Out,    // not a candidate (or dead)
    Clean,  // a candidate now and in the last step, with the same volume, trigger flag and listeners
    Dirty,  // a candidate whose pairs must be tested again
  };
  // What every step reads for every registered collider, kept small so the walk over all of them
  // stays in cache; the rest is in Volume, at the same index.
  struct Entry {
    // Null once the collider is destroyed (Forget). For a collider that another system tracks,
    // the volume's `handle` says whether it still lives.
    Collider* collider = nullptr;
    // What the volume was computed from, for the built-in colliders (see Collider::Builtin).
    std::uint64_t stamp = 0;
    glm::vec3 center{0.0f};
    glm::vec3 extent{0.0f};
    State state = State::Out;
    bool dead = false;      // the collider is gone; the entry waits for the next compaction
    bool trigger = false;   // isTrigger as of the state above
    bool hasShape = false;  // the volume holds a computed shape
    bool tracked = true;    // these volumes are the collider's registry
    bool listens = false;   // the object HearsTriggers(), as of the state above
  };
  struct Volume {
    std::uint64_t number = 0;
    Ref<Collider> handle;
    ColliderShape shape;
    ObbAxes frame;          // shape.box made ready for box/box tests, when shape is a box
    glm::vec3 reach{0.0f};  // ReachOf(frame), when shape is a box
    Aabb bounds;
    SlidingBoxPose pose;  // for a built-in box
  };
  // In Compact's renumbering, the new index of an entry that was dropped.
  static constexpr std::uint32_t kDropped = 0xFFFFFFFFu;

  TriggerVolumes() = default;
  ~TriggerVolumes();
  TriggerVolumes(const TriggerVolumes&) = delete;
  TriggerVolumes& operator=(const TriggerVolumes&) = delete;

  // A collider registered twice keeps its first number.
  void Register(Collider& collider);
  // The collider's memory is about to go: its entry is dead from the next Refresh on.
  void Forget(Collider& collider);

  // Brings every entry up to date for a step, and the broad phase with it: Dirty entries are
  // listed anew, entries that are no longer candidates are removed from it. May run game code (a
  // custom collider's WorldShape), which may throw: then call Distrust before the next step.
  // Another broad phase than the first Refresh's throws std::invalid_argument: that one would
  // have missed every volume that did not change.
  void Refresh(TriggerBroadPhase& broadPhase);
  // The entries Refresh found Dirty, in index order.
  std::span<const std::uint32_t> Dirty() const { return {dirty.data(), dirtyCount}; }
  // Marks every entry Out, so that the next Refresh trusts no kept volume.
  void Distrust();
  // Drops the dead entries once they are enough of all, keeping the order. Returns false when it
  // did nothing; otherwise `remap` holds each old index's new one (kDropped for a dropped entry).
  bool Compact(std::vector<std::uint32_t>& remap);

  const std::vector<Entry>& Entries() const { return entries; }
  const std::vector<Volume>& Volumes() const { return volumes; }
  // The collider of entry i, or null when it is gone; i out of range throws std::out_of_range.
  Collider* ColliderAt(std::size_t i) const {
    const Entry& e = entries.at(i);
    if (e.dead) return nullptr;
    return e.tracked ? e.collider : volumes[i].handle.Get();
  }

 private:
  // The slow part of Refresh: recomputes what may have changed and marks the entry.
  void Recompute(std::uint32_t index, Collider& c, TriggerBroadPhase& broadPhase);
  // Refresh for a built-in collider whose transform is all that may have changed.
  void Moved(std::uint32_t index, Collider& c, std::uint64_t stamp, TriggerBroadPhase& broadPhase);
  // Moved for a built-in box whose root only slid, to `center`.
  void Slid(std::uint32_t index, glm::vec3 center, std::uint64_t stamp, TriggerBroadPhase& broadPhase);
  void SetShape(Volume& v, const ColliderShape& shape);
  void MarkDirty(std::uint32_t index, TriggerBroadPhase& broadPhase);

  std::vector<Entry> entries;   // by number, which only grows: always sorted
  std::vector<Volume> volumes;  // one for each entry
  std::uint64_t nextNumber = 1;
  std::size_t deadCount = 0;
  const TriggerBroadPhase* listedIn = nullptr;  // the broad phase of the first Refresh
  std::vector<std::uint32_t> dirty;             // the first dirtyCount are this step's
  std::size_t dirtyCount = 0;
};

}  // namespace engine
