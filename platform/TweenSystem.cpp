// TweenSystem: the handle table, the per-frame advance and the end-of-tween steps. Game code is
// reached only through completion actions, Value setters and the destructors of callbacks; after
// each such call the tween is fetched again by index, because the call may have started tweens and
// moved the lists.
#include "platform/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/StateDump.h"

namespace engine {

namespace {

constexpr float kSlack = 1e-6f;

// Handle slots are shared by every TweenSystem of the process, like ObjectDB's, so a handle kept
// past the end of its world resolves to nothing instead of to another world's tween. A slot is
// held exactly as long as its tween runs, so it also keeps the tween's calls into game code: the
// tween records stay plain, and the frame loop and the sweep never move a std::function.
struct HandleSlot {
  TweenSystem* system = nullptr;
  std::uint32_t position = 0;    // index into the system's records
  std::uint32_t generation = 1;  // never 0, so the null handle matches no slot
  TweenAction onComplete;
  std::function<void(float)> setter;  // Value only
  Ref<Component> owner;               // Value only: the setter is the owner's, so it ends with the owner
};

struct SlotTable {
  std::vector<HandleSlot> slots = std::vector<HandleSlot>(1);  // slot 0 is the null handle
  std::vector<std::uint32_t> freeSlots;
};

// Never freed: a world that outlives static destruction can still release its slots.
SlotTable& Table() {
  static SlotTable* table = new SlotTable();
  return *table;
}

std::uint32_t TakeSlot(TweenSystem* system, std::uint32_t position, const Ref<Component>& owner,
                       std::function<void(float)>&& setter) {
  SlotTable& t = Table();
  std::uint32_t index;
  if (!t.freeSlots.empty()) {
    index = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  HandleSlot& s = t.slots[index];
  s.system = system;
  s.position = position;
  s.owner = owner;
  if (setter) s.setter = std::move(setter);  // a free slot has none
  return index;
}

// The end of ReleaseSlot when the tween still has callbacks: they go now rather than when the
// slot is reused. They are moved out and destroyed before the slot is offered again, in case a
// destructor reaches back into the table. Out of line: most ending tweens have none left.
[[gnu::noinline]] void ReleaseWithCallbacks(SlotTable& table, std::uint32_t index) {
  {
    HandleSlot& s = table.slots[index];
    const TweenAction onComplete = std::move(s.onComplete);
    const std::function<void(float)> setter = std::move(s.setter);
    s.onComplete.Reset();
    s.setter = nullptr;
  }
  table.freeSlots.push_back(index);
}

void ReleaseSlot(std::uint32_t index) {
  if (index == 0) return;
  SlotTable& table = Table();
  HandleSlot& s = table.slots.at(index);
  s.system = nullptr;
  if (++s.generation == 0) s.generation = 1;
  s.owner.Reset();
  // Finish has taken the completion action already, and only Value tweens have a setter.
  if (s.onComplete || s.setter) {
    ReleaseWithCallbacks(table, index);
    return;
  }
  table.freeSlots.push_back(index);
}

Transform* Live(ObjectId id) { return static_cast<Transform*>(ObjectDB::Resolve(id)); }

std::string TargetName(ObjectId target) {
  const Transform* tr = Live(target);
  return tr ? "\"" + tr->GetGameObject().name + "\"" : "a destroyed object";
}

[[noreturn]] void ThrowEnded(const char* what) {
  throw std::runtime_error(std::string("TweenHandle::") + what +
                           ": the tween has ended (finished, killed or its target destroyed); set it up right "
                           "after starting it, or check IsActive() first");
}

// Spends dt on the delay first, then on the motion. False while the delay still runs. Without a
// delay this is elapsed += dt, which is all the short path of the frame loop does.
bool AdvanceClock(TweenMotion& motion, TweenRest& rest, float dt) {
  float step = dt;
  if (rest.delay > 0.0f) {
    if (step + kSlack < rest.delay) {
      rest.delay -= step;
      return false;
    }
    step = std::max(0.0f, step - rest.delay);
    rest.delay = 0.0f;
    TweenReplan(motion, rest);
  }
  motion.elapsed += step;
  return true;
}

// The finishing rule: elapsed + 1e-6 s reaches the duration.
bool Done(const TweenMotion& motion) { return motion.elapsed + kSlack >= motion.duration; }

}  // namespace

// --- handles -------------------------------------------------------------------------------------

TweenHandle TweenHandle::SetEase(Ease ease) const {
  const TweenSystem::Found f = TweenSystem::Resolve(*this);
  if (!f.system) ThrowEnded("SetEase");
  f.system->motions.at(f.index).ease = TweenEaseByte(ease);
  return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> action) const {
  TweenAction next;
  next.Emplace(std::move(action));
  return SetCompletion(std::move(next));
}

TweenHandle TweenHandle::SetCompletion(TweenAction&& action) const {
  const TweenSystem::Found f = TweenSystem::Resolve(*this);
  if (!f.system) ThrowEnded("OnComplete");
  TweenAction& slot = Table().slots[index].onComplete;
  // The action it replaces goes last, once the new one is in place: its destructor may be game code.
  TweenAction replaced = std::move(slot);
  slot = std::move(action);
  return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
  const TweenSystem::Found f = TweenSystem::Resolve(*this);
  if (!f.system) ThrowEnded("SetDelay");
  TweenMotion& motion = f.system->motions.at(f.index);
  TweenRest& rest = f.system->rests.at(f.index);
  if (!(seconds >= 0.0f) || !std::isfinite(seconds))
    throw std::invalid_argument("TweenHandle::SetDelay: delay " + std::to_string(seconds) + " for the " +
                                TweenKindName(motion.kind) + " tween on " + TargetName(motion.target) +
                                " must be a finite number of seconds >= 0");
  rest.delay = seconds;
  TweenReplan(motion, rest);
  return *this;
}

void TweenHandle::Kill(bool complete) const {
  const TweenSystem::Found f = TweenSystem::Resolve(*this);
  if (f.system) f.system->KillAt(f.index, complete);
}

bool TweenHandle::IsActive() const {
  const TweenSystem::Found f = TweenSystem::Resolve(*this);
  return f.system && f.system->IsLive(f.index);
}

float TweenHandle::Elapsed() const {
  const TweenSystem::Found f = TweenSystem::Resolve(*this);
  if (!f.system) ThrowEnded("Elapsed");
  return f.system->motions.at(f.index).elapsed;
}

// --- the system ----------------------------------------------------------------------------------

TweenSystem::~TweenSystem() {
  for (const TweenRest& r : rests) ReleaseSlot(r.slot);
}

TweenSystem::Found TweenSystem::Resolve(TweenHandle handle) {
  const SlotTable& table = Table();
  if (handle.index == 0 || handle.index >= table.slots.size()) return {};
  const HandleSlot& s = table.slots[handle.index];
  if (s.generation != handle.generation || !s.system) return {};
  return {s.system, s.position};
}

TweenHandle TweenSystem::Add(const Tween& tween, Ref<Component> owner, std::function<void(float)> setter) {
  if (!(tween.duration >= 0.0f) || !std::isfinite(tween.duration))
    throw std::invalid_argument(std::string("Tweens::") + TweenKindName(tween.kind) + " on " +
                                TargetName(tween.target.Id()) + ": duration " + std::to_string(tween.duration) +
                                " must be a finite number of seconds >= 0 (0 finishes at once)");
  if (tween.kind == TweenKind::Value && !setter)
    throw std::invalid_argument("Tweens::Value on " + TargetName(tween.target.Id()) +
                                ": the setter is empty; pass a function");
  TweenMotion m = TweenMotionOf(tween);
  TweenRest r = TweenRestOf(tween);
  TweenReplan(m, r);
  motions.push_back(m);
  try {
    rests.push_back(r);
    r.slot = TakeSlot(this, static_cast<std::uint32_t>(motions.size() - 1), owner, std::move(setter));
  } catch (...) {
    // No tween without a slot.
    if (rests.size() == motions.size()) rests.pop_back();
    motions.pop_back();
    throw;
  }
  rests.back().slot = r.slot;
  return TweenHandle(r.slot, Table().slots[r.slot].generation);
}

void TweenSystem::Run(World& world, Phase phase) {
  if (phase != Phase::Tweens) return;
  if (running)
    throw std::logic_error(
        "TweenSystem: the world was stepped from inside a tween completion or setter; "
        "step it from outside");
  running = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{running};

  const float dt = world.time.deltaTime;
  // Tweens added from here on (by completion actions) wait for the next frame. By index: game code
  // (completion actions, setters, the destructors of callbacks) may add tweens and so move the
  // lists.
  const std::size_t count = motions.size();
  for (std::size_t i = 0; i < count; ++i) {
    TweenMotion& m = motions[i];
    if (m.state == kTweenEnded) continue;
    if (m.state == kTweenOther) {
      AdvanceOther(world, i, dt);
      continue;
    }
    // The short path: a running tween past its delay that writes a pose.
    Transform* target = Live(m.target);
    if (!target) {
      End(i);  // destroys the tween's callbacks, and so runs game code too
      continue;
    }
    m.elapsed += dt;  // AdvanceClock, with no delay left
    if (Done(m)) {
      Finish(world, i, *target);
      continue;
    }
    // elapsed + 1e-6 < duration, so the progress is below 1.
    WriteMotionPose(m, *target, EvaluateUpToOne(static_cast<Ease>(m.ease), m.elapsed / m.duration));
  }
  Compact();
}

void TweenSystem::AdvanceOther(World& world, std::size_t i, float dt) {
  TweenMotion& m = motions[i];
  Transform* target = Live(m.target);
  const bool value = m.kind == TweenKind::Value;
  if (!target || (value && !Table().slots[rests[i].slot].owner.Valid())) {
    End(i);
    return;
  }
  if (!AdvanceClock(m, rests[i], dt)) return;
  if (Done(m)) {
    Finish(world, i, *target);
    return;
  }
  const float e = EvaluateUpToOne(static_cast<Ease>(m.ease), m.elapsed / m.duration);
  if (value)
    CallSetter(world, i, MotionValueAt(m, e));
  else
    WriteMotionPose(m, *target, e);
}

void TweenSystem::Finish(World& world, std::size_t i, Transform& target) {
  motions[i].elapsed = motions[i].duration;
  const GameObject* where = &target.GetGameObject();
  if (motions[i].kind == TweenKind::Value) {
    if (!CallSetter(world, i, rests[i].to.x)) return;
    // The setter is game code: look the target up again.
    const Transform* tr = Live(motions[i].target);
    where = tr ? &tr->GetGameObject() : nullptr;
  } else {
    WriteMotionEnd(motions[i].kind, rests[i], target);
  }
  TweenAction action = std::move(Table().slots[rests[i].slot].onComplete);
  End(i);
  if (action) world.SafeCall("tween completion", where, action);
}

void TweenSystem::KillAt(std::size_t i, bool complete) {
  if (motions.at(i).state == kTweenEnded) return;
  Transform* target = Live(motions[i].target);
  if (!complete || !IsLive(i) || !target) {
    End(i);
    return;
  }
  Finish(target->GetWorld(), i, *target);
}

bool TweenSystem::CallSetter(World& world, std::size_t i, float value) {
  const std::uint32_t slot = rests[i].slot;
  // A setter that kills its own tween with complete lands here while it is still running; the
  // value it is writing stands.
  if (!Table().slots[slot].setter) return motions[i].state != kTweenEnded;
  // Called from a moved-out copy: a setter that starts tweens may reallocate the table under it.
  std::function<void(float)> setter = std::move(Table().slots[slot].setter);
  bool ok = false;
  world.SafeCall("tween setter", Table().slots[slot].owner.Get(), [&] {
    setter(value);
    ok = true;
  });
  if (motions[i].state == kTweenEnded) return false;  // the setter killed its own tween
  if (!ok) {
    End(i);
    return false;
  }
  Table().slots[slot].setter = std::move(setter);
  return true;
}

void TweenSystem::End(std::size_t i) {
  // Marked ended before the slot goes: releasing it destroys callbacks, which is game code.
  if (motions[i].state == kTweenEnded) return;
  motions[i].state = kTweenEnded;
  const std::uint32_t slot = rests[i].slot;
  rests[i].slot = 0;
  ++endedCount;
  ReleaseSlot(slot);
}

void TweenSystem::Compact() {
  // Ended tweens cost a skipped check each until then; moving every live one down costs more.
  if (endedCount == 0 || endedCount * 2 < motions.size()) return;
  SlotTable& table = Table();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < motions.size(); ++i) {
    if (motions[i].state == kTweenEnded) continue;
    if (kept != i) {
      motions[kept] = motions[i];
      rests[kept] = rests[i];
    }
    table.slots[rests[kept].slot].position = static_cast<std::uint32_t>(kept);
    ++kept;
  }
  motions.erase(motions.begin() + static_cast<std::ptrdiff_t>(kept), motions.end());
  rests.erase(rests.begin() + static_cast<std::ptrdiff_t>(kept), rests.end());
  endedCount = 0;
}

int TweenSystem::Kill(const Transform& target, bool complete) {
  const ObjectId id = target.Id();
  int killed = 0;
  const std::size_t count = motions.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (motions[i].state == kTweenEnded || !(motions[i].target == id)) continue;
    KillAt(i, complete);
    ++killed;
  }
  return killed;
}

bool TweenSystem::IsLive(std::size_t i) const {
  const TweenMotion& m = motions.at(i);
  return m.state != kTweenEnded && Live(m.target) &&
         (m.kind != TweenKind::Value || Table().slots.at(rests.at(i).slot).owner.Valid());
}

int TweenSystem::ActiveCount() const {
  int n = 0;
  for (std::size_t i = 0; i < motions.size(); ++i)
    if (IsLive(i)) ++n;
  return n;
}

void TweenSystem::Dump(nlohmann::json& out) const {
  nlohmann::json list = nlohmann::json::array();
  for (std::size_t i = 0; i < motions.size(); ++i) {
    if (!IsLive(i)) continue;
    const TweenMotion& m = motions[i];
    list.push_back({{"kind", TweenKindName(m.kind)},
                    {"target", Live(m.target)->GetGameObject().name},
                    {"elapsed", RoundForDump(m.elapsed)},
                    {"duration", RoundForDump(m.duration)},
                    {"delay", RoundForDump(rests[i].delay)},
                    {"ease", EaseName(static_cast<Ease>(m.ease))}});
  }
  out["tweens"] = std::move(list);
}

}  // namespace engine
