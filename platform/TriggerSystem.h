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
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Collider.h"
#include "platform/Ref.h"
#include "platform/World.h"

namespace engine {

class Transform;

class TriggerSystem final : public System {
 public:
  static constexpr Phase kPhases[] = {Phase::AfterFixedStep};

  TriggerSystem() = default;
  ~TriggerSystem() override;
  TriggerSystem(const TriggerSystem&) = delete;
  TriggerSystem& operator=(const TriggerSystem&) = delete;

  // Called from Collider::Awake. A collider registered twice keeps its first number.
  void Register(Collider& collider);
  // Called from ~Collider: the memory is about to go.
  void Forget(Collider& collider);

  // One physics step's worth of overlap tests and callbacks.
  void Run(World& world, Phase phase) override;

  // Candidate colliders (triggers or not) whose volume overlaps or touches the sphere, in the
  // order they woke. Uses the transforms as they are now, not as of the last step.
  std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius) const;

  // Pairs overlapping as of the last step.
  int PairCount() const { return static_cast<int>(pairs.size()); }

 private:
  enum class EventKind : std::uint8_t { Enter, Stay, Exit };
  // Where a registration stands in the step being worked out. At the start of a step it still
  // says how the last step saw it: Out means it was not a candidate then.
  enum class State : std::uint8_t {
    Out,    // not a candidate (or dead)
    Clean,  // a candidate now and in the last step, with the same volume and trigger flag
    Dirty,  // a candidate whose pairs must be tested again
  };
  // Cells of the broad-phase grid an entry's bounds cover, inclusive; empty when x1 < x0.
  struct CellRange {
    std::int32_t x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    friend bool operator==(const CellRange&, const CellRange&) = default;
  };
  // Up to this many triggers found by a plain collider's query are kept for its next one.
  static constexpr std::size_t kNearMax = 6;
  // What every step reads for every registered collider, kept small so the walk over all of
  // them stays in cache; the rest is in Volume, at the same index.
  struct Entry {
    // Null once the collider is destroyed (Forget). For a collider that another system tracks,
    // `handle` says whether it still lives.
    Collider* collider = nullptr;
    // What the volume was computed from, for the built-in colliders (see Collider::Builtin).
    std::uint64_t stamp = 0;
    glm::vec3 center{0.0f};
    glm::vec3 extent{0.0f};
    State state = State::Out;
    bool dead = false;      // the collider is gone; the entry waits for the next compaction
    bool trigger = false;   // isTrigger as of the state above
    bool hasShape = false;  // the volume holds a computed shape
    bool tracked = true;    // this system is the collider's registry
    bool listens = false;   // the object HearsTriggers(), as of the state above
  };
  // What a built-in box's world box was last worked out from, for a box on a root or on a root's
  // child (see Moved). While all of it holds, only the root's position can have changed: the
  // rotation and half extents are the kept ones and the center is the root's position plus
  // `offset`, the very sum Transform::TransformPoint ends with.
  struct Pose {
    const Transform* parent = nullptr;  // the root, for a box on a root's child; else null
    glm::quat rootRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 rootScale{1.0f};
    glm::vec3 ownPosition{0.0f};  // the child's local values, when `parent`
    glm::quat ownRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 ownScale{1.0f};
    glm::vec3 local{0.0f};   // the collider's center in the root's space, before the root's turn and scale
    glm::vec3 offset{0.0f};  // rootRotation * (rootScale * local)
    bool valid = false;
  };
  struct Volume {
    std::uint64_t number = 0;
    Ref<Collider> handle;
    ColliderShape shape;
    ObbAxes frame;          // shape.box made ready for box/box tests, when shape is a box
    glm::vec3 reach{0.0f};  // ReachOf(frame), when shape is a box
    Aabb bounds;
    CellRange cells;
    std::uint32_t seen = 0;        // the last query that looked at it
    bool finite = false;           // bounds are finite: a volume that is not touches nothing
    bool inGrid = false;           // listed in the cells of `cells`
    bool oversized = false;        // listed in `oversized` instead of in cells
    bool listedAsTrigger = false;  // in the cells' trigger lists (else in their plain lists)
    bool unplaced = false;         // in `unplaced`: its listing may be out of date
    // A plain collider's last query: the triggers whose bounds met `nearArea` (in x and z) as of
    // trigger version `nearVersion` (0: nothing kept).
    std::uint8_t nearCount = 0;
    std::uint64_t nearVersion = 0;
    float nearArea[4] = {};  // x0, z0, x1, z1
    std::uint32_t near[kNearMax] = {};
    // Numbers `frame`'s axes and extents: a new one each time they are worked out, kept while
    // the box only moves (0: never a box). Two volumes never share one.
    std::uint64_t frameNumber = 0;
    Pose pose;
  };
  // The box/box terms of a recently tested pair that depend on its boxes' axes and extents
  // only, for the frame numbers of the first and the second box in test order.
  struct KeptTerms {
    std::uint64_t first = 0, second = 0;
    ObbPairTerms terms{};
  };
  static constexpr std::size_t kKeptTerms = 64;  // a power of two
  struct Event {
    Ref<Collider> low, high;
  };
  // Triggers and plain colliders apart: a plain collider's query only looks for triggers.
  struct Cell {
    std::uint64_t key = 0;
    std::vector<std::uint32_t> triggers, plain;  // entry indices
  };

  // A pair is the two entry indices, smaller first, in one number: sorting the numbers sorts the
  // pairs by (smaller collider number, larger), because entries are kept in number order.
  static std::uint64_t PairOf(std::uint32_t a, std::uint32_t b) {
    return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
  }
  static bool IsCandidate(const Collider& c);
  void RefreshEntries();
  // The slow part of RefreshEntries: recomputes what may have changed and marks the entry.
  void Refresh(std::uint32_t index, Collider& c);
  // RefreshEntries for a built-in collider whose transform is all that may have changed.
  void Moved(std::uint32_t index, Collider& c, std::uint64_t stamp);
  // Moved for a built-in box, when its pose (see Pose) shows that only the root's position
  // changed; false, having changed nothing, when it does not.
  bool Slid(std::uint32_t index, const Transform& t, std::uint64_t stamp);
  void SetShape(Volume& v, const ColliderShape& shape);
  // Fills v.pose from the box just worked out for c, or leaves it unusable.
  static void RememberPose(Volume& v, const Collider& c, const Obb& box);
  void MarkDirty(std::uint32_t index);
  void FindOverlaps();
  void Query(std::uint32_t self);
  void LookAround(std::uint32_t self);
  void Gather(std::uint32_t self, const Aabb& area, bool withPlain);
  void Test(std::uint32_t self, std::uint32_t other);
  // PairTermsOf(first.frame, second.frame), kept while neither box turns or changes size.
  const ObbPairTerms& TermsOf(const Volume& first, const Volume& second);
  void DiffWithLastStep();
  void CompactEntries();
  // The kind is a template argument so that each event's calls pick their callback at compile time.
  template <EventKind kind>
  void DeliverAll(World& world, const std::vector<Event>& events);
  // Calls self's components with other; both colliders exist when it starts. Says whether it
  // made a call (after which they may not).
  template <EventKind kind>
  bool Deliver(World& world, const Ref<Collider>& self, Collider& s, const Ref<Collider>& other, Collider& o);
  template <EventKind kind>
  static bool Receives(const Component& c);
  template <EventKind kind>
  static void Call(World& world, Component& c, Collider& other);

  // The broad phase: a hash grid over x and z (the ground plane) holding every candidate with
  // finite bounds. Only entries whose volume changed are moved in it or query it. Plain colliders
  // only ever pair with triggers, and in a game the triggers mostly stand still while the plain
  // ones move: a plain collider's listing is brought up to date only before a trigger queries.
  CellRange RangeOf(const Aabb& bounds) const;
  void PlaceInGrid(std::uint32_t index);
  void Place(std::uint32_t index);
  void PlaceUnplaced();
  void GridInsert(std::uint32_t index, const CellRange& range);
  void GridRemove(std::uint32_t index);
  void RebuildGrid();
  std::uint32_t* FindSlot(std::uint64_t key);
  Cell& CellAt(std::uint64_t key);
  void DropCell(std::uint64_t key);
  void GrowTable();

  std::vector<Entry> entries;   // by number, which only grows: always sorted
  std::vector<Volume> volumes;  // one for each entry
  std::uint64_t nextNumber = 1;
  std::size_t deadCount = 0;
  std::vector<std::uint64_t> pairs;  // overlapping as of the last step, sorted
  std::uint64_t nextFrameNumber = 1;
  // By a hash of the two frame numbers; a pair that finds another pair's terms in its slot takes
  // the slot over. A moving box keeps its frame number, so its pairs with resting boxes hit.
  std::vector<KeptTerms> keptTerms = std::vector<KeptTerms>(kKeptTerms);

  float cellSize = 0;  // 0 until the grid is first built
  float inverseCellSize = 0;
  std::size_t gridSizeAtBuild = 0, oversizedAtBuild = 0;
  std::size_t newcomers = 0;  // entries that became candidates since the build
  std::size_t gridSize = 0;   // entries in cells or in `oversized`
  std::vector<Cell> cells;    // in use or free
  std::vector<std::uint32_t> freeCells;
  std::vector<std::uint32_t> table;  // open addressing: cell index + 1, 0 when empty
  std::size_t cellsInUse = 0;
  std::vector<std::uint32_t> oversized;  // entries too big for the cells, tested by every query
  std::vector<std::uint32_t> unplaced;   // plain colliders whose listing may be out of date
  std::uint32_t queryStamp = 0;
  // Grows whenever a trigger's volume changes, a trigger comes or goes, or entries are renumbered,
  // so that what a query learnt about the triggers can tell whether it still holds.
  std::uint64_t triggerVersion = 1;
  // Every trigger that is a candidate with finite bounds, with its bounds in x and z, as of
  // trigger version `triggersAt`. While there are no more than kFewTriggers, a plain collider
  // looking around checks each of them, which is cheaper than walking the cells.
  static constexpr std::size_t kFewTriggers = 32;
  struct TriggerArea {
    float x0, z0, x1, z1;
    std::uint32_t index;
  };
  std::vector<TriggerArea> triggers;
  std::uint64_t triggersAt = 0;

  // Scratch kept between steps so a steady scene allocates nothing.
  std::vector<std::uint32_t> dirty;
  std::vector<std::uint64_t> found, fresh, merged;
  std::vector<std::uint32_t> candidates;
  std::vector<float> extents;
  std::vector<std::uint32_t> remap;
  std::vector<Event> enters, stays, exits;
  std::vector<Ref<Component>> receivers;
  bool running = false;
};

}  // namespace engine
