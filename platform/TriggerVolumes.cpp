// TriggerVolumes: registration, the once-a-step refresh of every volume, and compaction.
#include "platform/TriggerVolumes.h"

#include <algorithm>
#include <stdexcept>

#include "platform/BoxCollider.h"
#include "platform/GameObject.h"
#include "platform/SameBits.h"
#include "platform/SphereCollider.h"
#include "platform/Transform.h"
#include "platform/TriggerBroadPhase.h"

namespace engine {

namespace {

// Dead entries are dropped once they are this share of all entries (or more).
constexpr std::size_t kCompactDivisor = 8;

// Only the part of the shape its kind uses.
bool SameShape(const ColliderShape& a, const ColliderShape& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == ColliderShape::Kind::Box)
    return SameBits(a.box.center, b.box.center) && SameBits(a.box.halfExtents, b.box.halfExtents) &&
           SameBits(a.box.rotation, b.box.rotation);
  return SameBits(a.sphere.center, b.sphere.center) && SameBits(a.sphere.radius, b.sphere.radius);
}

}  // namespace

TriggerVolumes::~TriggerVolumes() {
  for (const Entry& e : entries)
    if (e.tracked && e.collider) e.collider->registry = nullptr;
}

void TriggerVolumes::Register(Collider& collider) {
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

void TriggerVolumes::Forget(Collider& collider) {
  if (collider.registry != this) return;
  collider.registry = nullptr;
  auto it = std::lower_bound(volumes.begin(), volumes.end(), collider.registryNumber,
                             [](const Volume& v, std::uint64_t n) { return v.number < n; });
  if (it == volumes.end() || it->number != collider.registryNumber) return;
  // Only marked here; the next Refresh takes the entry out of the broad phase and its pairs.
  entries[static_cast<std::size_t>(it - volumes.begin())].collider = nullptr;
}

void TriggerVolumes::Distrust() {
  for (Entry& e : entries) e.state = State::Out;
}

[[gnu::always_inline]] inline void TriggerVolumes::MarkDirty(std::uint32_t index, TriggerBroadPhase& broadPhase) {
  entries[index].state = State::Dirty;
  // By hand: a push_back here is a call that the compiler keeps out of line.
  if (dirtyCount == dirty.size()) dirty.resize(2 * dirty.size() + 16);
  dirty[dirtyCount++] = index;
  broadPhase.Update(index, volumes[index].bounds, entries[index].trigger);
}

[[gnu::always_inline]] inline void TriggerVolumes::Slid(std::uint32_t index, glm::vec3 center, std::uint64_t stamp,
                                                        TriggerBroadPhase& broadPhase) {
  entries[index].stamp = stamp;
  Volume& v = volumes[index];
  Obb& kept = v.shape.box;
  if (SameBits(center, kept.center)) {
    entries[index].state = State::Clean;
    return;
  }
  // Neither turned nor scaled: AxesOf and ReachOf would give what they gave before, so only the
  // center and the bounds around it change.
  kept.center = center;
  v.frame.center = center;
  v.bounds = Aabb{center - v.reach, center + v.reach};
  MarkDirty(index, broadPhase);
}

void TriggerVolumes::Refresh(TriggerBroadPhase& broadPhase) {
  if (!listedIn) listedIn = &broadPhase;
  if (listedIn != &broadPhase)
    throw std::invalid_argument("TriggerVolumes::Refresh: the volumes are listed in another broad phase");
  dirtyCount = 0;
  // This loop sees every registered collider every step, so the common cases (a volume that stays
  // where it was, a built-in one whose object moved) are decided here. Recompute() may run game
  // code (a custom WorldShape) that registers colliders: the vector is looked up again after it.
  Entry* data = entries.data();
  std::size_t count = entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = data[i];
    if (e.dead) continue;
    const auto index = static_cast<std::uint32_t>(i);
    Collider* c = e.tracked ? e.collider : volumes[i].handle.Get();
    // A registered collider always has its object.
    const GameObject* o = c ? &c->GetGameObject() : nullptr;
    if (!c || c->IsBeingDestroyed() || !c->IsEnabled() || !o->IsActiveInHierarchy() || o->IsTemplate() ||
        o->IsBeingDestroyed()) {
      broadPhase.Remove(index);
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
        const std::uint64_t stamp = o->GetTransform().WorldStamp();
        if (stamp == e.stamp) {
          e.state = State::Clean;
        } else if (c->builtin != Collider::Builtin::Box) {
          Moved(index, *c, stamp, broadPhase);
        } else if (const auto center = volumes[i].pose.CenterAfterSlide(*static_cast<const BoxCollider*>(c))) {
          Slid(index, *center, stamp, broadPhase);
        } else {
          Moved(index, *c, stamp, broadPhase);
        }
        continue;
      }
    }
    Recompute(index, *c, broadPhase);
    data = entries.data();
    count = entries.size();
  }
  broadPhase.Settle();
}

void TriggerVolumes::Recompute(std::uint32_t index, Collider& c, TriggerBroadPhase& broadPhase) {
  const bool listens = c.GetGameObject().HearsTriggers();
  bool changed =
      entries[index].state == State::Out || entries[index].trigger != c.isTrigger || entries[index].listens != listens;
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
    ColliderShape shape;
    if (c.builtin == Collider::Builtin::Box) {
      // BoxCollider::WorldShape is this box, and final.
      shape.box = volumes[index].pose.Remember(static_cast<const BoxCollider&>(c));
    } else {
      // Game code, which may register colliders: nothing of the vectors is held across it.
      shape = c.WorldShape();
      volumes[index].pose.Forget();
    }
    Entry& e = entries[index];
    Volume& v = volumes[index];
    e.stamp = stamp;
    e.center = c.center;
    e.extent = extent;
    if (!e.hasShape || !SameShape(v.shape, shape)) {
      e.hasShape = true;
      SetShape(v, shape);
      changed = true;
    }
  }
  if (changed)
    MarkDirty(index, broadPhase);
  else
    entries[index].state = State::Clean;
}

void TriggerVolumes::Moved(std::uint32_t index, Collider& c, std::uint64_t stamp, TriggerBroadPhase& broadPhase) {
  entries[index].stamp = stamp;
  Volume& v = volumes[index];
  ColliderShape shape;
  if (c.builtin == Collider::Builtin::Box) {
    const auto& collider = static_cast<const BoxCollider&>(c);
    const auto turned = v.pose.BoxAfterTurn(collider);
    const Obb box = turned ? *turned : v.pose.Remember(collider);
    const Obb& kept = v.shape.box;
    if (SameBits(box.rotation, kept.rotation) && SameBits(box.halfExtents, kept.halfExtents)) {
      Slid(index, box.center, stamp, broadPhase);
      return;
    }
    shape.kind = ColliderShape::Kind::Box;
    shape.box = box;
  } else {
    shape.kind = ColliderShape::Kind::Sphere;
    shape.sphere = static_cast<const SphereCollider&>(c).WorldSphere();
    if (SameShape(v.shape, shape)) {
      entries[index].state = State::Clean;
      return;
    }
  }
  SetShape(v, shape);
  MarkDirty(index, broadPhase);
}

void TriggerVolumes::SetShape(Volume& v, const ColliderShape& shape) {
  v.shape = shape;
  if (shape.kind == ColliderShape::Kind::Box) {
    v.frame = AxesOf(shape.box);
    v.reach = ReachOf(v.frame);
    v.bounds = Aabb{v.frame.center - v.reach, v.frame.center + v.reach};
  } else {
    v.bounds = Bounds(shape);
  }
}

bool TriggerVolumes::Compact(std::vector<std::uint32_t>& remap) {
  if (deadCount == 0 || deadCount * kCompactDivisor < entries.size()) return false;
  remap.assign(entries.size(), kDropped);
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
  return true;
}

}  // namespace engine
