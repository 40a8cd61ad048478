// TriggerSystem: runs a step's pieces in order (volumes, broad phase, exact tests, pair diff,
// delivery) and answers sphere queries. Every buffer is a member so steady steps do not allocate.
//
// Which pairs get tested only has to include every pair whose bounds meet; the broad phase and
// the kept query results are ways to find those, and none of them changes an answer.
#include "platform/TriggerSystem.h"

#include <stdexcept>

#include "platform/GameObject.h"

namespace engine {

namespace {

// A plain collider looks this many cell sizes past its bounds for triggers, so that its next
// steps can reuse what it found (see NearTriggerMemo). Fast cargo crosses a cell in a few steps.
constexpr float kNearRoom = 1.0f;

using State = TriggerVolumes::State;

}  // namespace

bool TriggerSystem::IsCandidate(const Collider& c) {
  if (c.IsBeingDestroyed() || !c.IsActiveAndEnabled()) return false;
  const GameObject& o = c.GetGameObject();
  return !o.IsTemplate() && !o.IsBeingDestroyed();
}

[[gnu::always_inline]] inline void TriggerSystem::Report(TriggerEvent kind, std::uint32_t low, std::uint32_t high) {
  const auto& entries = volumes.Entries();
  // Separated, or one side left the game; only the first is an Exit.
  if (kind == TriggerEvent::Exit && (entries[low].state == State::Out || entries[high].state == State::Out)) return;
  events.Add(kind, *entries[low].collider, *entries[high].collider);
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
    volumes.Refresh(broadPhase);
    FindOverlaps();
  } catch (...) {
    // A custom collider's WorldShape() threw: the step ends here, and the next one trusts no
    // volume it kept and tests every pair afresh.
    volumes.Distrust();
    throw;
  }
  pairs.Finish([this](TriggerEvent kind, std::uint32_t low, std::uint32_t high) { Report(kind, low, high); });
  Compact();
  events.DeliverAll(world);
}

// --- which pairs overlap -------------------------------------------------------------------------

[[gnu::always_inline]] inline void TriggerSystem::Test(std::uint32_t self, std::uint32_t other) {
  const auto& entries = volumes.Entries();
  const TriggerVolumes::Entry& oe = entries[other];
  // A pair of two dirty entries belongs to the query of the one with the smaller index.
  if (oe.state != State::Clean && (oe.state == State::Out || other < self)) return;
  if (!entries[self].trigger && !oe.trigger) return;
  if (!entries[self].listens && !oe.listens) return;  // nobody would hear of this pair
  const TriggerVolumes::Volume& s = volumes.Volumes()[self];
  const TriggerVolumes::Volume& o = volumes.Volumes()[other];
  if (!Overlaps(s.bounds, o.bounds)) return;
  // The argument order of a sweep along x: smaller bounds.min.x first, ties by number. Box/box
  // rounding depends on it, and a kept answer must be the one a fresh test would give.
  const bool selfFirst = s.bounds.min.x != o.bounds.min.x ? s.bounds.min.x < o.bounds.min.x : self < other;
  const TriggerVolumes::Volume& first = selfFirst ? s : o;
  const TriggerVolumes::Volume& second = selfFirst ? o : s;
  const bool boxes = first.shape.kind == ColliderShape::Kind::Box && second.shape.kind == ColliderShape::Kind::Box;
  if (boxes ? Overlaps(first.frame, second.frame) : Overlaps(first.shape, second.shape)) pairs.Add(self, other);
}

void TriggerSystem::FindOverlaps() {
  // Pairs of two clean entries: exactly last step's answer.
  const auto& entries = volumes.Entries();
  pairs.Begin([&entries](std::uint32_t low, std::uint32_t high) {
    return entries[low].state == State::Clean && entries[high].state == State::Clean;
  });
  // Every pair with a dirty side, found by the dirty side's query.
  const std::uint64_t version = broadPhase.TriggerVersion();
  for (std::uint32_t d : volumes.Dirty()) {
    // Bounds that are not finite touch nothing, and the broad phase does not list them.
    if (!broadPhase.IsListed(d)) continue;
    const TriggerVolumes::Volume& v = volumes.Volumes()[d];
    // The usual case, kept out of Query: a plain collider that has not left the area it looked at.
    if (!entries[d].trigger) {
      if (const auto kept = near.Find(d, v.bounds, version)) {
        for (std::uint32_t other : *kept) Test(d, other);
        continue;
      }
    }
    Query(d);
  }
}

void TriggerSystem::Query(std::uint32_t self) {
  const TriggerVolumes::Volume& v = volumes.Volumes()[self];
  if (volumes.Entries()[self].trigger) {
    // A trigger may pair with any collider.
    broadPhase.Gather(self, v.bounds, true, candidates);
  } else {
    // A plain collider looks for triggers only, around its bounds with some room to move, and
    // keeps what it found for its next steps.
    const float room = kNearRoom * broadPhase.CellSize();
    Aabb area = v.bounds;
    area.min.x -= room;
    area.min.z -= room;
    area.max.x += room;
    area.max.z += room;
    broadPhase.GatherTriggers(area, candidates);
    near.Keep(self, area, broadPhase.TriggerVersion(), candidates);
  }
  for (std::uint32_t other : candidates) Test(self, other);
}

void TriggerSystem::Compact() {
  if (!volumes.Compact(remap)) return;
  broadPhase.Renumber(remap);
  pairs.Renumber(remap);
  near.Clear();
}

// --- queries -------------------------------------------------------------------------------------

std::vector<Collider*> TriggerSystem::OverlapSphere(glm::vec3 center, float radius) const {
  ColliderShape probe;
  probe.kind = ColliderShape::Kind::Sphere;
  probe.sphere = Sphere{center, radius};
  const Aabb probeBounds = Bounds(probe);
  std::vector<Collider*> out;
  for (std::size_t i = 0; i < volumes.Entries().size(); ++i) {
    Collider* c = volumes.ColliderAt(i);
    if (!c || !IsCandidate(*c)) continue;
    const ColliderShape shape = c->WorldShape();
    if (Overlaps(probeBounds, Bounds(shape)) && Overlaps(probe, shape)) out.push_back(c);
  }
  return out;
}

}  // namespace engine
