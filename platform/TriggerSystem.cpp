// TriggerSystem: candidates, the grid broad phase, exact tests, the diff against the last step's
// pairs, and delivery of the callbacks. Every buffer is a member so steady steps do not allocate.
//
// A step only redoes work for what changed. An entry whose collider kept its transform (by
// Transform::WorldStamp), center, size and trigger flag keeps its volume, and a pair of two such
// entries keeps last step's answer: the exact tests are pure functions of the two volumes, always
// called in the same argument order (see Test), so the answer could not differ. Which pairs get
// tested only has to include every pair whose bounds meet; the grid, the kept query results and
// the list of triggers are ways to find those, and none of them changes an answer.
#include "platform/TriggerSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "platform/BoxCollider.h"
#include "platform/GameObject.h"
#include "platform/SphereCollider.h"
#include "platform/Transform.h"

namespace engine {

namespace {

// Entries covering more cells than this go to the oversized list instead.
constexpr std::int64_t kMaxCellsPerEntry = 64;
// Cell coordinates are clamped so far-away or huge volumes stay within 32 bits; clamping keeps the
// mapping monotonic, so overlapping bounds still share a cell.
constexpr float kCellLimit = 1 << 30;
// The cells are this many times the median footprint of the volumes when the grid is built.
constexpr float kCellsPerMedianSize = 2.0f;
// A plain collider looks this many cell sizes past its bounds for triggers, so that its next
// steps can reuse what it found (see LookAround). Fast cargo crosses a cell in a few steps.
constexpr float kNearRoom = 1.0f;
// Dead entries are dropped once they are this share of all entries (or more).
constexpr std::size_t kCompactDivisor = 8;

inline bool IsFinite(const Aabb& b) {
  // v - v is zero for a finite v and NaN for an infinite one or NaN, and NaN spreads through sums.
  const float zero = ((b.min.x - b.min.x) + (b.min.y - b.min.y) + (b.min.z - b.min.z)) +
                     ((b.max.x - b.max.x) + (b.max.y - b.max.y) + (b.max.z - b.max.z));
  return zero == 0.0f;
}

// Byte for byte, in 8- and 4-byte words: a memcmp of a few bytes is a library call that the
// compiler does not always inline, and this runs several times per moving collider per step.
template <class T>
[[gnu::always_inline]] inline bool SameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  constexpr std::size_t n = sizeof(T);
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  std::uint64_t diff = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t u, v;
    std::memcpy(&u, x + i, 8);
    std::memcpy(&v, y + i, 8);
    diff |= u ^ v;
  }
  for (; i + 4 <= n; i += 4) {
    std::uint32_t u, v;
    std::memcpy(&u, x + i, 4);
    std::memcpy(&v, y + i, 4);
    diff |= u ^ v;
  }
  for (; i < n; ++i) diff |= static_cast<unsigned>(x[i] ^ y[i]);
  return diff == 0;
}

// Only the part of the shape its kind uses.
bool SameShape(const ColliderShape& a, const ColliderShape& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == ColliderShape::Kind::Box)
    return SameBits(a.box.center, b.box.center) && SameBits(a.box.halfExtents, b.box.halfExtents) &&
           SameBits(a.box.rotation, b.box.rotation);
  return SameBits(a.sphere.center, b.sphere.center) && SameBits(a.sphere.radius, b.sphere.radius);
}

// floor(v / cell size), by truncation: the clamp keeps it well inside int range. Rounding the
// product is monotonic too, which is all the grid needs.
std::int32_t CellCoordinate(float v, float inverseCellSize) {
  const float c = std::clamp(v * inverseCellSize, -kCellLimit, kCellLimit);
  const auto i = static_cast<std::int32_t>(c);
  return static_cast<float>(i) > c ? i - 1 : i;
}

std::uint64_t CellKey(std::int32_t x, std::int32_t z) {
  return (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(z);
}

std::size_t HashOf(std::uint64_t key, std::size_t mask) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

template <class Range>
std::int64_t CellCount(const Range& r) {
  return (std::int64_t{r.x1} - r.x0 + 1) * (std::int64_t{r.z1} - r.z0 + 1);
}

// The built-in components keep Component's empty trigger callbacks, so delivery passes over them
// like over any other class without an override for the event.
constexpr std::uint8_t kTriggerHooks = detail::kHookTriggerEnter | detail::kHookTriggerStay | detail::kHookTriggerExit;
static_assert((detail::HookMaskOf<Transform>() & kTriggerHooks) == 0 &&
                  (detail::HookMaskOf<BoxCollider>() & kTriggerHooks) == 0 &&
                  (detail::HookMaskOf<SphereCollider>() & kTriggerHooks) == 0,
              "a built-in component overrides a trigger callback: delivery must not pass over it");

}  // namespace

bool TriggerSystem::IsCandidate(const Collider& c) {
  if (c.IsBeingDestroyed() || !c.IsActiveAndEnabled()) return false;
  const GameObject& o = c.GetGameObject();
  return !o.IsTemplate() && !o.IsBeingDestroyed();
}

TriggerSystem::~TriggerSystem() {
  for (const Entry& e : entries)
    if (e.tracked && e.collider) e.collider->registry = nullptr;
}

void TriggerSystem::Register(Collider& collider) {
  if (collider.registry == this) return;
  const bool tracked = collider.registry == nullptr;
  if (!tracked) {
    // Another system's already: this one cannot hear of the destruction, so it checks a handle.
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (!entries[i].tracked && !entries[i].dead && volumes[i].handle.Id() == collider.Id()) return;
  }
  Entry e;
  e.collider = &collider;
  e.tracked = tracked;
  entries.push_back(e);
  Volume v;
  v.number = nextNumber++;
  v.handle = Ref<Collider>(&collider);
  volumes.push_back(v);
  if (tracked) {
    collider.registry = this;
    collider.registryNumber = v.number;
  }
}

void TriggerSystem::Forget(Collider& collider) {
  collider.registry = nullptr;
  auto it = std::lower_bound(volumes.begin(), volumes.end(), collider.registryNumber,
                             [](const Volume& v, std::uint64_t n) { return v.number < n; });
  if (it == volumes.end() || it->number != collider.registryNumber) return;
  // Only marked here; the next step takes the entry out of the grid and its pairs.
  entries[static_cast<std::size_t>(it - volumes.begin())].collider = nullptr;
}

void TriggerSystem::Run(World& world, Phase phase) {
  if (phase != Phase::AfterFixedStep) return;
  if (running)
    throw std::logic_error("TriggerSystem: the world was stepped from inside a trigger callback; step it from outside");
  running = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{running};

  try {
    RefreshEntries();
    FindOverlaps();
  } catch (...) {
    // A custom collider's WorldShape() threw: the step ends here, and the next one trusts no
    // volume it kept and tests every pair afresh.
    for (Entry& e : entries) e.state = State::Out;
    throw;
  }
  DiffWithLastStep();
  CompactEntries();
  DeliverAll<EventKind::Enter>(world, enters);
  DeliverAll<EventKind::Stay>(world, stays);
  DeliverAll<EventKind::Exit>(world, exits);
}

// --- what changed --------------------------------------------------------------------------------

void TriggerSystem::RefreshEntries() {
  dirty.clear();
  // This loop sees every registered collider every step, so the common cases (a volume that stays
  // where it was, a built-in one whose object moved) are decided here. Refresh() may run game code
  // (a custom WorldShape) that registers colliders: the vector is looked up again after it.
  Entry* data = entries.data();
  std::size_t count = entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = data[i];
    if (e.dead) continue;
    Collider* c = e.tracked ? e.collider : volumes[i].handle.Get();
    // IsCandidate, spelled out: a registered collider always has its object.
    const GameObject* o = c ? &c->GetGameObject() : nullptr;
    if (!c || c->IsBeingDestroyed() || !c->IsEnabled() || !o->IsActiveInHierarchy() || o->IsTemplate() ||
        o->IsBeingDestroyed()) {
      GridRemove(static_cast<std::uint32_t>(i));
      if (e.state != State::Out && e.trigger) ++triggerVersion;
      e.state = State::Out;
      if (!c) {
        e.dead = true;
        ++deadCount;
      }
      continue;
    }
    if (e.state != State::Out && e.trigger == c->isTrigger && e.listens == o->HearsTriggers() && e.hasShape &&
        SameBits(e.center, c->center)) {
      bool same = false;
      switch (c->builtin) {
        case Collider::Builtin::Box: same = SameBits(e.extent, static_cast<const BoxCollider*>(c)->size); break;
        case Collider::Builtin::Sphere:
          same = SameBits(e.extent.x, static_cast<const SphereCollider*>(c)->radius);
          break;
        case Collider::Builtin::None: break;
      }
      if (same) {
        const Transform& t = o->GetTransform();
        const std::uint64_t stamp = t.WorldStamp();
        if (stamp == e.stamp)
          e.state = State::Clean;
        else if (c->builtin != Collider::Builtin::Box || !Slid(static_cast<std::uint32_t>(i), t, stamp))
          Moved(static_cast<std::uint32_t>(i), *c, stamp);
        continue;
      }
    }
    Refresh(static_cast<std::uint32_t>(i), *c);
    data = entries.data();
    count = entries.size();
  }
  // The cell size suits the volumes the grid was built for; once as many have come in as were
  // there, or the oversized ones have doubled, it is chosen again.
  if (cellSize == 0 || newcomers > gridSizeAtBuild + 16 || oversized.size() > 2 * oversizedAtBuild + 16) RebuildGrid();
}

void TriggerSystem::Refresh(std::uint32_t index, Collider& c) {
  const bool listens = c.GetGameObject().HearsTriggers();
  bool changed =
      entries[index].state == State::Out || entries[index].trigger != c.isTrigger || entries[index].listens != listens;
  if (entries[index].state == State::Out) ++newcomers;
  entries[index].trigger = c.isTrigger;
  entries[index].listens = listens;
  glm::vec3 extent(0.0f);
  bool cacheable = true;
  switch (c.builtin) {
    case Collider::Builtin::Box: extent = static_cast<const BoxCollider&>(c).size; break;
    case Collider::Builtin::Sphere: extent.x = static_cast<const SphereCollider&>(c).radius; break;
    case Collider::Builtin::None: cacheable = false; break;
  }
  const std::uint64_t stamp = c.GetTransform().WorldStamp();
  const Entry& kept = entries[index];
  if (!cacheable || !kept.hasShape || kept.stamp != stamp || !SameBits(kept.center, c.center) ||
      !SameBits(kept.extent, extent)) {
    const ColliderShape shape = c.WorldShape();
    Entry& e = entries[index];
    Volume& v = volumes[index];
    e.stamp = stamp;
    e.center = c.center;
    e.extent = extent;
    if (c.builtin == Collider::Builtin::Box)
      RememberPose(v, c, shape.box);
    else
      v.pose.valid = false;
    if (!e.hasShape || !SameShape(v.shape, shape)) {
      e.hasShape = true;
      SetShape(v, shape);
      changed = true;
    }
  }
  if (changed)
    MarkDirty(index);
  else
    entries[index].state = State::Clean;
}

// The usual step of a moving box: its pose says only the root's position changed.
[[gnu::always_inline]] inline bool TriggerSystem::Slid(std::uint32_t index, const Transform& t, std::uint64_t stamp) {
  Volume& v = volumes[index];
  const Pose& pose = v.pose;
  if (!pose.valid) return false;
  const Transform* parent = t.GetParent();
  if (parent != pose.parent) return false;
  const Transform& root = parent ? *parent : t;
  if (parent && (root.GetParent() || !SameBits(t.GetLocalPosition(), pose.ownPosition) ||
                 !SameBits(t.GetLocalRotation(), pose.ownRotation) || !SameBits(t.GetLocalScale(), pose.ownScale)))
    return false;
  if (!SameBits(root.GetLocalRotation(), pose.rootRotation) || !SameBits(root.GetLocalScale(), pose.rootScale))
    return false;
  Entry& e = entries[index];
  e.stamp = stamp;
  const glm::vec3 center = root.GetLocalPosition() + pose.offset;
  Obb& kept = v.shape.box;
  if (SameBits(center, kept.center)) {
    e.state = State::Clean;
    return true;
  }
  // Neither turned nor scaled: AxesOf and ReachOf would give what they gave before, so only the
  // center and the bounds around it change.
  kept.center = center;
  v.frame.center = center;
  v.bounds = Aabb{center - v.reach, center + v.reach};
  v.finite = IsFinite(v.bounds);
  MarkDirty(index);
  return true;
}

void TriggerSystem::RememberPose(Volume& v, const Collider& c, const Obb& box) {
  Pose& pose = v.pose;
  pose.valid = false;
  const Transform& t = c.GetTransform();
  const Transform* parent = t.GetParent();
  if (parent && parent->GetParent()) return;  // deeper chains always take the full way
  // TransformPoint's steps, child first: p = position + rotation * (scale * p) at each level.
  glm::vec3 p = c.center;
  if (parent) {
    pose.ownPosition = t.GetLocalPosition();
    pose.ownRotation = t.GetLocalRotation();
    pose.ownScale = t.GetLocalScale();
    p = pose.ownPosition + pose.ownRotation * (pose.ownScale * p);
  }
  const Transform& root = parent ? *parent : t;
  pose.parent = parent;
  pose.rootRotation = root.GetLocalRotation();
  pose.rootScale = root.GetLocalScale();
  pose.local = p;
  pose.offset = pose.rootRotation * (pose.rootScale * p);
  // Only ever used when it gives the box's own center.
  pose.valid = SameBits(root.GetLocalPosition() + pose.offset, box.center);
}

void TriggerSystem::Moved(std::uint32_t index, Collider& c, std::uint64_t stamp) {
  entries[index].stamp = stamp;
  Volume& v = volumes[index];
  if (c.builtin == Collider::Builtin::Box) {
    Obb& kept = v.shape.box;
    const Transform& t = c.GetTransform();
    const Transform* parent = t.GetParent();
    Pose& pose = v.pose;
    Obb box;
    if (pose.valid && parent == pose.parent && (!parent || !parent->GetParent()) &&
        SameBits((parent ? *parent : t).GetLocalScale(), pose.rootScale) &&
        (!parent || (SameBits(t.GetLocalPosition(), pose.ownPosition) &&
                     SameBits(t.GetLocalRotation(), pose.ownRotation) && SameBits(t.GetLocalScale(), pose.ownScale)))) {
      // Only the root turned (Slid takes the steps where it only moved): WorldBox would form the
      // same scale, and the same center in the root's space, as when the pose was taken.
      const Transform& root = parent ? *parent : t;
      pose.rootRotation = root.GetLocalRotation();
      pose.offset = pose.rootRotation * (pose.rootScale * pose.local);
      box.center = root.GetLocalPosition() + pose.offset;
      box.halfExtents = kept.halfExtents;
      box.rotation = parent ? t.GetRotation() : pose.rootRotation;
    } else {
      box = static_cast<const BoxCollider&>(c).WorldBox();
      RememberPose(v, c, box);
    }
    if (SameBits(box.rotation, kept.rotation) && SameBits(box.halfExtents, kept.halfExtents)) {
      if (SameBits(box.center, kept.center)) {
        entries[index].state = State::Clean;
        return;
      }
      // Moved without turning or scaling: AxesOf and ReachOf would give what they gave before,
      // so only the center and the bounds around it change.
      kept.center = box.center;
      v.frame.center = box.center;
      v.bounds = Aabb{box.center - v.reach, box.center + v.reach};
      v.finite = IsFinite(v.bounds);
    } else {
      ColliderShape shape;
      shape.kind = ColliderShape::Kind::Box;
      shape.box = box;
      SetShape(v, shape);
    }
  } else {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.sphere = static_cast<const SphereCollider&>(c).WorldSphere();
    if (SameShape(v.shape, shape)) {
      entries[index].state = State::Clean;
      return;
    }
    SetShape(v, shape);
  }
  MarkDirty(index);
}

void TriggerSystem::SetShape(Volume& v, const ColliderShape& shape) {
  v.shape = shape;
  if (shape.kind == ColliderShape::Kind::Box) {
    v.frame = AxesOf(shape.box);
    v.frameNumber = nextFrameNumber++;
    v.reach = ReachOf(v.frame);
    v.bounds = Aabb{v.frame.center - v.reach, v.frame.center + v.reach};
  } else {
    v.bounds = Bounds(shape);
  }
  v.finite = IsFinite(v.bounds);
}

inline void TriggerSystem::PlaceInGrid(std::uint32_t index) {
  if (cellSize == 0) return;  // the grid is built after this pass
  Volume& v = volumes[index];
  // A volume that touches nothing must not be listed, whatever kind it is.
  if (entries[index].trigger || !v.finite) {
    Place(index);
  } else if (!v.unplaced) {
    v.unplaced = true;
    unplaced.push_back(index);
  }
}

inline void TriggerSystem::MarkDirty(std::uint32_t index) {
  if (entries[index].trigger) ++triggerVersion;
  entries[index].state = State::Dirty;
  dirty.push_back(index);
  PlaceInGrid(index);
}

// --- which pairs overlap -------------------------------------------------------------------------

[[gnu::always_inline]] inline const ObbPairTerms& TriggerSystem::TermsOf(const Volume& first, const Volume& second) {
  const std::uint64_t hash = first.frameNumber * 0x9E3779B97F4A7C15ull + second.frameNumber * 0xC2B2AE3D27D4EB4Full;
  KeptTerms& k = keptTerms[static_cast<std::size_t>(hash >> 40) & (kKeptTerms - 1)];
  if (k.first != first.frameNumber || k.second != second.frameNumber) {
    k.first = first.frameNumber;
    k.second = second.frameNumber;
    k.terms = PairTermsOf(first.frame, second.frame);
  }
  return k.terms;
}

[[gnu::always_inline]] inline void TriggerSystem::Test(std::uint32_t self, std::uint32_t other) {
  const Entry& oe = entries[other];
  if (oe.state == State::Dirty && other < self) return;
  if (!entries[self].trigger && !oe.trigger) return;
  if (!entries[self].listens && !oe.listens) return;  // nobody would hear of this pair
  const Volume& s = volumes[self];
  const Volume& o = volumes[other];
  if (!Overlaps(s.bounds, o.bounds)) return;
  // The argument order of a sweep along x: smaller bounds.min.x first, ties by number. Box/box
  // rounding depends on it, and a kept answer must be the one a fresh test would give.
  const bool selfFirst = s.bounds.min.x != o.bounds.min.x ? s.bounds.min.x < o.bounds.min.x : self < other;
  const Volume& first = selfFirst ? s : o;
  const Volume& second = selfFirst ? o : s;
  const bool boxes = first.shape.kind == ColliderShape::Kind::Box && second.shape.kind == ColliderShape::Kind::Box;
  if (boxes ? Overlaps(first.frame, second.frame, TermsOf(first, second)) : Overlaps(first.shape, second.shape))
    fresh.push_back(PairOf(self, other));
}

void TriggerSystem::FindOverlaps() {
  // Pairs of two clean entries: exactly last step's answer.
  found.clear();
  for (std::uint64_t p : pairs)
    if (entries[p >> 32].state == State::Clean && entries[p & 0xFFFFFFFFu].state == State::Clean) found.push_back(p);

  // Every pair with a dirty side, found by the dirty side's query. A pair of two dirty entries
  // belongs to the query of the one with the smaller index.
  fresh.clear();
  for (std::uint32_t d : dirty) {
    const Volume& v = volumes[d];
    if (!v.finite) continue;
    // The usual case, kept out of Query: a plain collider that has not left the area it looked at.
    if (!entries[d].trigger && v.nearVersion == triggerVersion && v.bounds.min.x >= v.nearArea[0] &&
        v.bounds.min.z >= v.nearArea[1] && v.bounds.max.x <= v.nearArea[2] && v.bounds.max.z <= v.nearArea[3]) {
      for (std::size_t k = 0; k < v.nearCount; ++k) Test(d, v.near[k]);
    } else {
      Query(d);
    }
  }
  if (fresh.empty()) return;
  std::sort(fresh.begin(), fresh.end());
  // Into a kept list: std::inplace_merge would take a temporary buffer from the heap every step.
  merged.clear();
  std::merge(found.begin(), found.end(), fresh.begin(), fresh.end(), std::back_inserter(merged));
  found.swap(merged);
}

void TriggerSystem::Query(std::uint32_t self) {
  Volume& v = volumes[self];
  const std::uint32_t* others;
  std::size_t count;
  if (entries[self].trigger) {
    // A trigger may pair with any collider, so every listing must be current.
    if (!unplaced.empty()) PlaceUnplaced();
    Gather(self, v.bounds, true);
    others = candidates.data();
    count = candidates.size();
  } else {
    // A plain collider looks for triggers only, and has left the area it looked at before.
    LookAround(self);
    if (v.nearVersion != 0) {
      others = v.near;
      count = v.nearCount;
    } else {
      others = candidates.data();
      count = candidates.size();
    }
  }
  for (std::size_t k = 0; k < count; ++k) Test(self, others[k]);
}

// A plain collider looks around its bounds with some room to move, and keeps the triggers that
// reach into that area: while its bounds stay inside the area and no trigger changed, those are
// the only ones its bounds can meet. They are in `candidates`; when there are too many to keep,
// nothing is kept.
void TriggerSystem::LookAround(std::uint32_t self) {
  Volume& v = volumes[self];
  const float room = kNearRoom * cellSize;
  Aabb area = v.bounds;
  area.min.x -= room;
  area.min.z -= room;
  area.max.x += room;
  area.max.z += room;
  auto reaches = [&area](float x0, float z0, float x1, float z1) {
    return x1 >= area.min.x && x0 <= area.max.x && z1 >= area.min.z && z0 <= area.max.z;
  };
  if (triggersAt != triggerVersion) {
    triggers.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const Aabb& t = volumes[i].bounds;
      if (entries[i].state != State::Out && entries[i].trigger && volumes[i].finite)
        triggers.push_back({t.min.x, t.min.z, t.max.x, t.max.z, static_cast<std::uint32_t>(i)});
    }
    triggersAt = triggerVersion;
  }
  if (triggers.size() <= kFewTriggers) {
    candidates.clear();
    for (const TriggerArea& t : triggers)
      if (reaches(t.x0, t.z0, t.x1, t.z1)) candidates.push_back(t.index);
  } else {
    Gather(self, area, false);
    std::size_t kept = 0;
    for (std::uint32_t other : candidates) {
      const Aabb& o = volumes[other].bounds;
      if (entries[other].trigger && reaches(o.min.x, o.min.z, o.max.x, o.max.z)) candidates[kept++] = other;
    }
    candidates.resize(kept);
  }
  v.nearArea[0] = area.min.x;
  v.nearArea[1] = area.min.z;
  v.nearArea[2] = area.max.x;
  v.nearArea[3] = area.max.z;
  if (candidates.size() > kNearMax) {
    v.nearVersion = 0;
    return;
  }
  v.nearVersion = triggerVersion;
  v.nearCount = static_cast<std::uint8_t>(candidates.size());
  std::copy(candidates.begin(), candidates.end(), v.near);
}

// Fills `candidates` with every other entry listed in the cells of `area` or in `oversized`, once
// each; only the trigger lists unless `withPlain`. An area of too many cells gets all entries.
void TriggerSystem::Gather(std::uint32_t self, const Aabb& area, bool withPlain) {
  candidates.clear();
  if (++queryStamp == 0) {
    for (Volume& v : volumes) v.seen = 0;
    queryStamp = 1;
  }
  volumes[self].seen = queryStamp;
  auto add = [this](std::uint32_t other) {
    Volume& o = volumes[other];
    if (o.seen == queryStamp) return;
    o.seen = queryStamp;
    candidates.push_back(other);
  };
  const CellRange r = RangeOf(area);
  if (CellCount(r) > kMaxCellsPerEntry) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].state != State::Out && volumes[i].finite) add(static_cast<std::uint32_t>(i));
    return;
  }
  for (std::int32_t x = r.x0; x <= r.x1; ++x)
    for (std::int32_t z = r.z0; z <= r.z1; ++z) {
      const std::uint32_t* slot = FindSlot(CellKey(x, z));
      if (!slot || *slot == 0) continue;
      const Cell& cell = cells[*slot - 1];
      for (std::uint32_t other : cell.triggers) add(other);
      if (withPlain)
        for (std::uint32_t other : cell.plain) add(other);
    }
  for (std::uint32_t other : oversized) add(other);
}

void TriggerSystem::DiffWithLastStep() {
  enters.clear();
  stays.clear();
  exits.clear();
  auto add = [this](std::vector<Event>& events, std::uint64_t p) {
    Event& e = events.emplace_back();
    e.low = Ref<Collider>(entries[p >> 32].collider);
    e.high = Ref<Collider>(entries[p & 0xFFFFFFFFu].collider);
  };
  std::size_t i = 0, j = 0;
  while (i < pairs.size() || j < found.size()) {
    if (j < found.size() && (i == pairs.size() || found[j] < pairs[i])) {
      add(enters, found[j]);
      ++j;
    } else if (j == found.size() || pairs[i] < found[j]) {
      // Separated, or one side left the game; only the first is an Exit.
      if (entries[pairs[i] >> 32].state != State::Out && entries[pairs[i] & 0xFFFFFFFFu].state != State::Out)
        add(exits, pairs[i]);
      ++i;
    } else {
      add(stays, found[j]);
      ++i;
      ++j;
    }
  }
  pairs.swap(found);
}

void TriggerSystem::CompactEntries() {
  if (deadCount == 0 || deadCount * kCompactDivisor < entries.size()) return;
  // A dead entry is listed nowhere any more, so it has nothing left to place either.
  unplaced.erase(std::remove_if(unplaced.begin(), unplaced.end(), [this](std::uint32_t i) { return entries[i].dead; }),
                 unplaced.end());
  remap.assign(entries.size(), 0);
  std::uint32_t kept = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].dead) continue;
    remap[i] = kept;
    if (kept != i) {
      entries[kept] = entries[i];
      volumes[kept] = volumes[i];
    }
    ++kept;
  }
  entries.erase(entries.begin() + kept, entries.end());
  volumes.erase(volumes.begin() + kept, volumes.end());
  deadCount = 0;
  // Dead entries are in no pair, cell or list, and the order is kept, so pairs stay sorted.
  for (std::uint64_t& p : pairs) p = (std::uint64_t{remap[p >> 32]} << 32) | remap[p & 0xFFFFFFFFu];
  for (std::size_t slot = 0; slot < table.size(); ++slot)
    if (table[slot] != 0) {
      for (std::uint32_t& m : cells[table[slot] - 1].triggers) m = remap[m];
      for (std::uint32_t& m : cells[table[slot] - 1].plain) m = remap[m];
    }
  for (std::uint32_t& m : oversized) m = remap[m];
  for (std::uint32_t& m : unplaced) m = remap[m];
  ++triggerVersion;  // the indices kept by queries are stale
}

// --- the grid ------------------------------------------------------------------------------------

TriggerSystem::CellRange TriggerSystem::RangeOf(const Aabb& b) const {
  return CellRange{CellCoordinate(b.min.x, inverseCellSize), CellCoordinate(b.min.z, inverseCellSize),
                   CellCoordinate(b.max.x, inverseCellSize), CellCoordinate(b.max.z, inverseCellSize)};
}

void TriggerSystem::Place(std::uint32_t index) {
  Volume& v = volumes[index];
  const Entry& e = entries[index];
  if (e.state == State::Out || !v.finite) {
    GridRemove(index);
    return;
  }
  const CellRange r = RangeOf(v.bounds);
  if (v.listedAsTrigger == e.trigger) {
    if (v.inGrid && r == v.cells) return;
    if (v.oversized && CellCount(r) > kMaxCellsPerEntry) return;
  }
  GridRemove(index);
  GridInsert(index, r);
}

void TriggerSystem::PlaceUnplaced() {
  for (std::uint32_t index : unplaced) {
    volumes[index].unplaced = false;
    Place(index);
  }
  unplaced.clear();
}

void TriggerSystem::GridInsert(std::uint32_t index, const CellRange& r) {
  Volume& v = volumes[index];
  ++gridSize;
  v.listedAsTrigger = entries[index].trigger;
  if (CellCount(r) > kMaxCellsPerEntry) {
    v.oversized = true;
    v.cells = CellRange{};
    oversized.push_back(index);
    return;
  }
  v.inGrid = true;
  v.cells = r;
  for (std::int32_t x = r.x0; x <= r.x1; ++x)
    for (std::int32_t z = r.z0; z <= r.z1; ++z) {
      Cell& cell = CellAt(CellKey(x, z));
      (v.listedAsTrigger ? cell.triggers : cell.plain).push_back(index);
    }
}

void TriggerSystem::GridRemove(std::uint32_t index) {
  Volume& v = volumes[index];
  if (v.oversized) {
    --gridSize;
    v.oversized = false;
    auto it = std::find(oversized.begin(), oversized.end(), index);
    *it = oversized.back();
    oversized.pop_back();
    return;
  }
  if (!v.inGrid) return;
  --gridSize;
  v.inGrid = false;
  const CellRange r = v.cells;
  for (std::int32_t x = r.x0; x <= r.x1; ++x)
    for (std::int32_t z = r.z0; z <= r.z1; ++z) {
      const std::uint64_t key = CellKey(x, z);
      Cell& cell = cells[*FindSlot(key) - 1];
      std::vector<std::uint32_t>& members = v.listedAsTrigger ? cell.triggers : cell.plain;
      auto it = std::find(members.begin(), members.end(), index);
      *it = members.back();
      members.pop_back();
      if (cell.triggers.empty() && cell.plain.empty()) DropCell(key);
    }
}

void TriggerSystem::RebuildGrid() {
  for (std::uint32_t& slot : table)
    if (slot != 0) {
      cells[slot - 1].triggers.clear();
      cells[slot - 1].plain.clear();
      freeCells.push_back(slot - 1);
      slot = 0;
    }
  cellsInUse = 0;
  oversized.clear();
  gridSize = 0;
  for (std::uint32_t index : unplaced) volumes[index].unplaced = false;
  unplaced.clear();
  extents.clear();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Volume& v = volumes[i];
    v.inGrid = v.oversized = false;
    if (entries[i].state != State::Out && v.finite)
      extents.push_back(std::max(v.bounds.max.x - v.bounds.min.x, v.bounds.max.z - v.bounds.min.z));
  }
  float size = 1.0f;
  if (!extents.empty()) {
    auto middle = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
    std::nth_element(extents.begin(), middle, extents.end());
    const float fromMedian = *middle * kCellsPerMedianSize;
    if (fromMedian > 1e-4f && std::isfinite(fromMedian)) size = fromMedian;
  }
  cellSize = size;
  inverseCellSize = 1.0f / size;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].state != State::Out && volumes[i].finite)
      GridInsert(static_cast<std::uint32_t>(i), RangeOf(volumes[i].bounds));
  gridSizeAtBuild = gridSize;
  oversizedAtBuild = oversized.size();
  newcomers = 0;
}

std::uint32_t* TriggerSystem::FindSlot(std::uint64_t key) {
  if (table.empty()) return nullptr;
  const std::size_t mask = table.size() - 1;
  for (std::size_t slot = HashOf(key, mask);; slot = (slot + 1) & mask) {
    if (table[slot] == 0 || cells[table[slot] - 1].key == key) return &table[slot];
  }
}

TriggerSystem::Cell& TriggerSystem::CellAt(std::uint64_t key) {
  if ((cellsInUse + 1) * 2 > table.size()) GrowTable();
  std::uint32_t* slot = FindSlot(key);
  if (*slot != 0) return cells[*slot - 1];
  std::uint32_t index;
  if (!freeCells.empty()) {
    index = freeCells.back();
    freeCells.pop_back();
  } else {
    index = static_cast<std::uint32_t>(cells.size());
    cells.emplace_back();
  }
  cells[index].key = key;
  *slot = index + 1;
  ++cellsInUse;
  return cells[index];
}

void TriggerSystem::DropCell(std::uint64_t key) {
  // Linear probing: empty the slot, then pull back any later entry of the run that would no
  // longer be found past the hole.
  const std::size_t mask = table.size() - 1;
  std::size_t hole = static_cast<std::size_t>(FindSlot(key) - table.data());
  freeCells.push_back(table[hole] - 1);
  table[hole] = 0;
  --cellsInUse;
  for (std::size_t slot = (hole + 1) & mask; table[slot] != 0; slot = (slot + 1) & mask) {
    const std::size_t home = HashOf(cells[table[slot] - 1].key, mask);
    const bool stays = hole <= slot ? (hole < home && home <= slot) : (hole < home || home <= slot);
    if (stays) continue;
    table[hole] = table[slot];
    table[slot] = 0;
    hole = slot;
  }
}

void TriggerSystem::GrowTable() {
  std::vector<std::uint32_t> old;
  old.swap(table);
  table.assign(std::max<std::size_t>(64, old.size() * 2), 0);
  const std::size_t mask = table.size() - 1;
  for (std::uint32_t cell : old) {
    if (cell == 0) continue;
    std::size_t slot = HashOf(cells[cell - 1].key, mask);
    while (table[slot] != 0) slot = (slot + 1) & mask;
    table[slot] = cell;
  }
}

// --- callbacks -----------------------------------------------------------------------------------

// Whether c's class overrides the callback of `kind`. A class that keeps Component's would only
// get its empty body, and a call to that, even through SafeCall, leaves nothing behind.
template <TriggerSystem::EventKind kind>
[[gnu::always_inline]] inline bool TriggerSystem::Receives(const Component& c) {
  constexpr std::uint8_t bit = kind == EventKind::Enter  ? detail::kHookTriggerEnter
                               : kind == EventKind::Stay ? detail::kHookTriggerStay
                                                         : detail::kHookTriggerExit;
  return (c.HookMask() & bit) != 0;
}

template <TriggerSystem::EventKind kind>
[[gnu::always_inline]] inline void TriggerSystem::Call(World& world, Component& c, Collider& other) {
  if constexpr (kind == EventKind::Enter)
    world.SafeCall("OnTriggerEnter", &c, [&] { c.OnTriggerEnter(other); });
  else if constexpr (kind == EventKind::Stay)
    world.SafeCall("OnTriggerStay", &c, [&] { c.OnTriggerStay(other); });
  else
    world.SafeCall("OnTriggerExit", &c, [&] { c.OnTriggerExit(other); });
}

template <TriggerSystem::EventKind kind>
[[gnu::always_inline]] inline bool TriggerSystem::Deliver(World& world, const Ref<Collider>& self, Collider& s,
                                                          const Ref<Collider>& other, Collider& o) {
  // Components whose class keeps the empty callback for this event (the transform, the colliders,
  // a watcher that only cares about Enter) are passed over. Until the first call nothing can have
  // changed, so the components are read in place up to there; the ones after it are held by
  // handles, since that call may add components or destroy this very object.
  const auto& components = s.GetGameObject().Components();
  auto it = components.begin();
  const auto end = components.end();
  while (it != end && !Receives<kind>(**it)) ++it;
  if (it == end) return false;
  Component* first = *it;
  receivers.clear();
  for (++it; it != end; ++it)
    if (Receives<kind>(**it)) receivers.emplace_back(*it);
  bool called = false;
  if (!first->IsBeingDestroyed() && first->IsActiveAndEnabled()) {
    Call<kind>(world, *first, o);
    called = true;
  }
  for (const Ref<Component>& r : receivers) {
    Collider* stillOther = called ? other.Get() : &o;
    if (!stillOther || (called && !self.Valid())) return called;
    Component* c = r.Get();
    if (c && !c->IsBeingDestroyed() && c->IsActiveAndEnabled()) {
      Call<kind>(world, *c, *stillOther);
      called = true;
    }
  }
  return called;
}

template <TriggerSystem::EventKind kind>
void TriggerSystem::DeliverAll(World& world, const std::vector<Event>& events) {
  for (const Event& e : events) {
    Collider* low = e.low.Get();
    Collider* high = e.high.Get();
    if (!low || !high) continue;
    // Only a call can take a collider away, so without one both are still there.
    if (Deliver<kind>(world, e.low, *low, e.high, *high)) {
      low = e.low.Get();
      high = e.high.Get();
      if (!low || !high) continue;
    }
    Deliver<kind>(world, e.high, *high, e.low, *low);
  }
}

// --- queries -------------------------------------------------------------------------------------

std::vector<Collider*> TriggerSystem::OverlapSphere(glm::vec3 center, float radius) const {
  ColliderShape probe;
  probe.kind = ColliderShape::Kind::Sphere;
  probe.sphere = Sphere{center, radius};
  const Aabb probeBounds = Bounds(probe);
  std::vector<Collider*> out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.dead) continue;
    Collider* c = e.tracked ? e.collider : volumes[i].handle.Get();
    if (!c || !IsCandidate(*c)) continue;
    const ColliderShape shape = c->WorldShape();
    if (Overlaps(probeBounds, Bounds(shape)) && Overlaps(probe, shape)) out.push_back(c);
  }
  return out;
}

}  // namespace engine
