// TriggerSystem: candidates, sweep-and-prune on x, exact tests, the diff against the last step's
// pairs, and delivery of the callbacks. Every buffer is a member so steady steps do not allocate.
#include "platform/TriggerSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/GameObject.h"

namespace engine {

namespace {
constexpr float kNotSwept = std::numeric_limits<float>::infinity();

bool IsFinite(const Aabb& b) {
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(b.min[i]) || !std::isfinite(b.max[i])) return false;
  return true;
}
}  // namespace

bool TriggerSystem::IsCandidate(const Collider& c) {
  if (c.IsBeingDestroyed() || !c.IsActiveAndEnabled()) return false;
  const GameObject& o = c.GetGameObject();
  return !o.IsTemplate() && !o.IsBeingDestroyed();
}

void TriggerSystem::Register(Collider& collider) {
  for (const Entry& e : entries)
    if (e.collider.Id() == collider.Id()) return;
  Entry e;
  e.collider = Ref<Collider>(&collider);
  e.number = nextNumber++;
  entries.push_back(e);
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

  GatherCandidates();
  SortForSweep();
  FindOverlaps();
  DiffWithLastStep();
  DeliverAll(world, enters, EventKind::Enter);
  DeliverAll(world, stays, EventKind::Stay);
  DeliverAll(world, exits, EventKind::Exit);
}

void TriggerSystem::GatherCandidates() {
  candidates.clear();
  // Dead registrations are dropped here, keeping the rest in number order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Collider* c = entries[i].collider.Get();
    if (!c) continue;
    if (kept != i) entries[kept] = entries[i];
    Entry& e = entries[kept++];
    e.candidate = -1;
    if (!IsCandidate(*c)) continue;
    Candidate cand;
    cand.collider = c;
    cand.number = e.number;
    cand.shape = c->WorldShape();
    cand.bounds = Bounds(cand.shape);
    // A volume that went NaN or infinite touches nothing, but still counts as present so its
    // pairs end with Exit rather than vanish.
    cand.sortKey = IsFinite(cand.bounds) ? cand.bounds.min.x : kNotSwept;
    cand.trigger = c->isTrigger;
    e.candidate = static_cast<int>(candidates.size());
    candidates.push_back(cand);
  }
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
}

void TriggerSystem::SortForSweep() {
  // Keys tie-break on the index so the order is total and the same whichever sort produced it.
  auto before = [this](int a, int b) {
    const float ka = candidates[static_cast<std::size_t>(a)].sortKey;
    const float kb = candidates[static_cast<std::size_t>(b)].sortKey;
    return ka != kb ? ka < kb : a < b;
  };
  const std::size_t n = candidates.size();
  bool sameSet = sweepNumbers.size() == n;
  for (std::size_t i = 0; sameSet && i < n; ++i) sameSet = sweepNumbers[i] == candidates[i].number;
  if (sameSet) {
    // Things move a little between steps, so last step's order is nearly sorted already.
    for (std::size_t i = 1; i < n; ++i) {
      const int v = sweepOrder[i];
      std::size_t j = i;
      for (; j > 0 && before(v, sweepOrder[j - 1]); --j) sweepOrder[j] = sweepOrder[j - 1];
      sweepOrder[j] = v;
    }
    return;
  }
  sweepNumbers.clear();
  sweepOrder.clear();
  for (std::size_t i = 0; i < n; ++i) {
    sweepNumbers.push_back(candidates[i].number);
    sweepOrder.push_back(static_cast<int>(i));
  }
  std::sort(sweepOrder.begin(), sweepOrder.end(), before);
}

void TriggerSystem::FindOverlaps() {
  found.clear();
  const std::size_t n = sweepOrder.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Candidate& a = candidates[static_cast<std::size_t>(sweepOrder[i])];
    if (a.sortKey == kNotSwept) break;  // the rest are unswept too
    for (std::size_t j = i + 1; j < n; ++j) {
      const Candidate& b = candidates[static_cast<std::size_t>(sweepOrder[j])];
      if (b.sortKey > a.bounds.max.x) break;
      if (!a.trigger && !b.trigger) continue;
      if (!Overlaps(a.bounds, b.bounds) || !Overlaps(a.shape, b.shape)) continue;
      found.push_back(a.number < b.number ? PairKey{a.number, b.number} : PairKey{b.number, a.number});
    }
  }
  std::sort(found.begin(), found.end());
}

int TriggerSystem::CandidateOf(std::uint64_t number) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), number,
                             [](const Entry& e, std::uint64_t n) { return e.number < n; });
  return it != entries.end() && it->number == number ? it->candidate : -1;
}

void TriggerSystem::DiffWithLastStep() {
  enters.clear();
  stays.clear();
  exits.clear();
  auto colliderOf = [this](std::uint64_t number) {
    return Ref<Collider>(candidates[static_cast<std::size_t>(CandidateOf(number))].collider);
  };
  std::size_t i = 0, j = 0;
  while (i < pairs.size() || j < found.size()) {
    if (j < found.size() && (i == pairs.size() || found[j] < pairs[i])) {
      enters.push_back({colliderOf(found[j].low), colliderOf(found[j].high)});
      ++j;
    } else if (j == found.size() || pairs[i] < found[j]) {
      // Separated, or one side left the game; only the first is an Exit.
      const int low = CandidateOf(pairs[i].low), high = CandidateOf(pairs[i].high);
      if (low >= 0 && high >= 0)
        exits.push_back({Ref<Collider>(candidates[static_cast<std::size_t>(low)].collider),
                         Ref<Collider>(candidates[static_cast<std::size_t>(high)].collider)});
      ++i;
    } else {
      stays.push_back({colliderOf(found[j].low), colliderOf(found[j].high)});
      ++i;
      ++j;
    }
  }
  pairs.swap(found);
}

void TriggerSystem::DeliverAll(World& world, const std::vector<Event>& events, EventKind kind) {
  for (const Event& e : events) {
    Deliver(world, kind, e.low, e.high);
    Deliver(world, kind, e.high, e.low);
  }
}

void TriggerSystem::Deliver(World& world, EventKind kind, const Ref<Collider>& self, const Ref<Collider>& other) {
  Collider* s = self.Get();
  if (!s || !other.Valid()) return;
  // Handles, not pointers: a callback may add components or destroy this very object.
  receivers.clear();
  for (const auto& c : s->GetGameObject().Components()) receivers.emplace_back(c.get());
  for (const Ref<Component>& r : receivers) {
    Collider* o = other.Get();
    if (!o || !self.Valid()) return;
    Component* c = r.Get();
    if (!c || c->IsBeingDestroyed() || !c->IsActiveAndEnabled()) continue;
    switch (kind) {
      case EventKind::Enter:
        world.SafeCall("OnTriggerEnter", c, [&] { c->OnTriggerEnter(*o); });
        break;
      case EventKind::Stay:
        world.SafeCall("OnTriggerStay", c, [&] { c->OnTriggerStay(*o); });
        break;
      case EventKind::Exit:
        world.SafeCall("OnTriggerExit", c, [&] { c->OnTriggerExit(*o); });
        break;
    }
  }
}

std::vector<Collider*> TriggerSystem::OverlapSphere(glm::vec3 center, float radius) const {
  ColliderShape probe;
  probe.kind = ColliderShape::Kind::Sphere;
  probe.sphere = Sphere{center, radius};
  const Aabb probeBounds = Bounds(probe);
  std::vector<Collider*> out;
  for (const Entry& e : entries) {
    Collider* c = e.collider.Get();
    if (!c || !IsCandidate(*c)) continue;
    const ColliderShape shape = c->WorldShape();
    if (Overlaps(probeBounds, Bounds(shape)) && Overlaps(probe, shape)) out.push_back(c);
  }
  return out;
}

}  // namespace engine
