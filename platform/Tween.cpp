// TweenSystem: the handle table, the per-frame advance and the end-of-tween steps. Game code is
// reached only through completion actions and Value setters; after each such call the tween is
// fetched again by index, because the call may have started tweens and moved the vector.
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/MathUtil.h"
#include "platform/StateDump.h"

namespace engine {

namespace {

constexpr float kSlack = 1e-6f;

// Handle slots are shared by every TweenSystem of the process, like ObjectDB's, so a handle kept
// past the end of its world resolves to nothing instead of to another world's tween.
struct HandleSlot {
  TweenSystem* system = nullptr;
  std::uint32_t position = 0;    // index into the system's tween vector
  std::uint32_t generation = 1;  // never 0, so the null handle matches no slot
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

std::uint32_t TakeSlot(TweenSystem* system, std::uint32_t position) {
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
  return index;
}

void ReleaseSlot(std::uint32_t index) {
  if (index == 0) return;
  HandleSlot& s = Table().slots.at(index);
  s.system = nullptr;
  if (++s.generation == 0) s.generation = 1;
  Table().freeSlots.push_back(index);
}

// math::Slerp(a, b, t) split in two. Prepare does the part that depends only on the end rotations,
// SlerpAt the rest; together they run the very same float operations in the same order, so a
// tween lands on the same rotations as math::Slerp would give. Keep the two in step.
constexpr float kSlerpLinearDot = 0.9995f;

Tween::SlerpEnds PrepareSlerp(glm::quat from, glm::quat to) {
  Tween::SlerpEnds s;
  s.from = glm::normalize(from);
  s.to = glm::normalize(to);
  float cosTheta = glm::dot(s.from, s.to);
  if (cosTheta < 0.0f) {
    s.to = -s.to;
    cosTheta = -cosTheta;
  }
  s.linear = cosTheta > kSlerpLinearDot;
  if (!s.linear) {
    s.theta = std::acos(cosTheta);
    s.sinTheta = std::sin(s.theta);
  }
  return s;
}

glm::quat SlerpAt(const Tween::SlerpEnds& s, float e) {
  const float t = math::Clamp01(e);
  glm::quat result;
  if (s.linear)
    result = s.from * (1.0f - t) + s.to * t;
  else
    result = s.from * (std::sin((1.0f - t) * s.theta) / s.sinTheta) + s.to * (std::sin(t * s.theta) / s.sinTheta);
  return glm::normalize(result);
}

// Unclamped, so Back and Elastic curves overshoot positions and scales as they should.
float LerpFree(float a, float b, float t) { return a + (b - a) * t; }
glm::vec3 LerpFree(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * t; }

int AxisOf(TweenKind kind) { return static_cast<int>(kind) - static_cast<int>(TweenKind::ScaleX); }

// Each of the numJumps equal stretches of time is one hop of height jumpPower over the line.
glm::vec3 JumpPoint(const Tween& t, float e, float progress) {
  glm::vec3 p = LerpFree(t.from, t.to, e);
  const float hops = progress * static_cast<float>(t.numJumps);
  const float s = hops - std::floor(hops);
  p.y += t.jumpPower * 4.0f * s * (1.0f - s);
  return p;
}

bool IsLive(const Tween& t) {
  return !t.ended && t.target.Valid() && (t.kind != TweenKind::Value || t.owner.Valid());
}

std::string TargetName(const Tween& t) {
  const Transform* tr = t.target.Get();
  return tr ? "\"" + tr->GetGameObject().name + "\"" : "a destroyed object";
}

[[noreturn]] void ThrowEnded(const char* what) {
  throw std::runtime_error(std::string("TweenHandle::") + what +
                           ": the tween has ended (finished, killed or its target destroyed); set it up right "
                           "after starting it, or check IsActive() first");
}

}  // namespace

const char* TweenKindName(TweenKind kind) {
  switch (kind) {
    case TweenKind::Move: return "Move";
    case TweenKind::LocalMove: return "LocalMove";
    case TweenKind::MoveY: return "MoveY";
    case TweenKind::Rotate: return "Rotate";
    case TweenKind::LocalRotate: return "LocalRotate";
    case TweenKind::Scale: return "Scale";
    case TweenKind::ScaleX: return "ScaleX";
    case TweenKind::ScaleY: return "ScaleY";
    case TweenKind::ScaleZ: return "ScaleZ";
    case TweenKind::Jump: return "Jump";
    case TweenKind::LocalJump: return "LocalJump";
    case TweenKind::Value: return "Value";
  }
  return "Unknown";
}

// --- handles -------------------------------------------------------------------------------------

TweenHandle TweenHandle::SetEase(Ease ease) const {
  Tween* t = TweenSystem::Resolve(*this);
  if (!t) ThrowEnded("SetEase");
  t->ease = ease;
  return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> action) const {
  Tween* t = TweenSystem::Resolve(*this);
  if (!t) ThrowEnded("OnComplete");
  t->onComplete = std::move(action);
  return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
  Tween* t = TweenSystem::Resolve(*this);
  if (!t) ThrowEnded("SetDelay");
  if (!(seconds >= 0.0f) || !std::isfinite(seconds))
    throw std::invalid_argument("TweenHandle::SetDelay: delay " + std::to_string(seconds) + " for the " +
                                TweenKindName(t->kind) + " tween on " + TargetName(*t) +
                                " must be a finite number of seconds >= 0");
  t->delay = seconds;
  return *this;
}

void TweenHandle::Kill(bool complete) const {
  TweenSystem* system = nullptr;
  Tween* t = TweenSystem::Resolve(*this, &system);
  if (!t) return;
  system->KillAt(static_cast<std::size_t>(t - system->tweens.data()), complete);
}

bool TweenHandle::IsActive() const {
  const Tween* t = TweenSystem::Resolve(*this);
  return t && IsLive(*t);
}

float TweenHandle::Elapsed() const {
  const Tween* t = TweenSystem::Resolve(*this);
  if (!t) ThrowEnded("Elapsed");
  return t->elapsed;
}

// --- the system ----------------------------------------------------------------------------------

TweenSystem::~TweenSystem() {
  for (Tween& t : tweens)
    if (!t.ended) ReleaseSlot(t.slot);
}

Tween* TweenSystem::Resolve(TweenHandle handle, TweenSystem** system) {
  const SlotTable& table = Table();
  if (handle.index == 0 || handle.index >= table.slots.size()) return nullptr;
  const HandleSlot& s = table.slots[handle.index];
  if (s.generation != handle.generation || !s.system) return nullptr;
  if (system) *system = s.system;
  return &s.system->tweens.at(s.position);
}

TweenHandle TweenSystem::Add(Tween tween) {
  if (!(tween.duration >= 0.0f) || !std::isfinite(tween.duration))
    throw std::invalid_argument(std::string("Tweens::") + TweenKindName(tween.kind) + " on " + TargetName(tween) +
                                ": duration " + std::to_string(tween.duration) +
                                " must be a finite number of seconds >= 0 (0 finishes at once)");
  if (tween.kind == TweenKind::Value && !tween.setter)
    throw std::invalid_argument("Tweens::Value on " + TargetName(tween) + ": the setter is empty; pass a function");
  tween.numJumps = std::max(1, tween.numJumps);
  tween.ended = false;
  if (tween.kind == TweenKind::Rotate || tween.kind == TweenKind::LocalRotate)
    tween.slerp = PrepareSlerp(tween.fromRotation, tween.toRotation);
  tween.slot = TakeSlot(this, static_cast<std::uint32_t>(tweens.size()));
  const std::uint32_t slot = tween.slot;
  tweens.push_back(std::move(tween));
  return TweenHandle(slot, Table().slots[slot].generation);
}

void TweenSystem::Run(World& world, Phase phase) {
  if (phase != Phase::Tweens) return;
  if (running)
    throw std::logic_error("TweenSystem: the world was stepped from inside a tween completion or setter; "
                           "step it from outside");
  running = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{running};

  const float dt = world.time.deltaTime;
  // Tweens added from here on (by completion actions) wait for the next frame.
  const std::size_t count = tweens.size();
  for (std::size_t i = 0; i < count; ++i)
    if (!tweens[i].ended) Advance(world, i, dt);
  Compact();
}

void TweenSystem::Advance(World& world, std::size_t i, float dt) {
  Tween& t = tweens[i];
  Transform* target = t.target.Get();
  if (!target || (t.kind == TweenKind::Value && !t.owner.Valid())) {
    End(t);
    return;
  }
  float step = dt;
  if (t.delay > 0.0f) {
    if (step + kSlack < t.delay) {
      t.delay -= step;
      return;
    }
    step = std::max(0.0f, step - t.delay);
    t.delay = 0.0f;
  }
  t.elapsed += step;
  if (t.elapsed + kSlack >= t.duration) {
    Finish(world, i);
    return;
  }
  const float progress = t.elapsed / t.duration;
  Write(world, i, *target, Evaluate(t.ease, progress), progress);
}

void TweenSystem::Finish(World& world, std::size_t i) {
  tweens[i].elapsed = tweens[i].duration;
  if (!WriteEnd(world, i)) return;
  Tween& t = tweens[i];
  std::function<void()> action = std::move(t.onComplete);
  const Transform* tr = t.target.Get();
  const GameObject* where = tr ? &tr->GetGameObject() : nullptr;
  End(t);
  if (action) world.SafeCall("tween completion", where, action);
}

void TweenSystem::KillAt(std::size_t i, bool complete) {
  Tween& t = tweens.at(i);
  if (t.ended) return;
  if (!complete || !IsLive(t)) {
    End(t);
    return;
  }
  Finish(t.target->GetWorld(), i);
}

bool TweenSystem::Write(World& world, std::size_t i, Transform& tr, float e, float progress) {
  Tween& t = tweens[i];
  switch (t.kind) {
    case TweenKind::Move: tr.SetPosition(LerpFree(t.from, t.to, e)); break;
    case TweenKind::LocalMove: tr.SetLocalPosition(LerpFree(t.from, t.to, e)); break;
    case TweenKind::MoveY: {
      glm::vec3 p = tr.GetPosition();
      p.y = LerpFree(t.from.y, t.to.y, e);
      tr.SetPosition(p);
      break;
    }
    // Slerp clamps, so overshooting curves stop at the end rotation rather than swing past it.
    case TweenKind::Rotate: tr.SetRotation(SlerpAt(t.slerp, e)); break;
    case TweenKind::LocalRotate: tr.SetLocalRotation(SlerpAt(t.slerp, e)); break;
    case TweenKind::Scale: tr.SetLocalScale(LerpFree(t.from, t.to, e)); break;
    case TweenKind::ScaleX:
    case TweenKind::ScaleY:
    case TweenKind::ScaleZ: {
      const int axis = AxisOf(t.kind);
      glm::vec3 s = tr.GetLocalScale();
      s[axis] = LerpFree(t.from[axis], t.to[axis], e);
      tr.SetLocalScale(s);
      break;
    }
    case TweenKind::Jump: tr.SetPosition(JumpPoint(t, e, progress)); break;
    case TweenKind::LocalJump: tr.SetLocalPosition(JumpPoint(t, e, progress)); break;
    case TweenKind::Value: return CallSetter(world, i, LerpFree(t.from.x, t.to.x, e));
  }
  return true;
}

bool TweenSystem::WriteEnd(World& world, std::size_t i) {
  Tween& t = tweens[i];
  Transform& tr = t.target.Checked();
  switch (t.kind) {
    case TweenKind::Move:
    case TweenKind::Jump: tr.SetPosition(t.to); break;
    case TweenKind::LocalMove:
    case TweenKind::LocalJump: tr.SetLocalPosition(t.to); break;
    case TweenKind::MoveY: {
      glm::vec3 p = tr.GetPosition();
      p.y = t.to.y;
      tr.SetPosition(p);
      break;
    }
    case TweenKind::Rotate: tr.SetRotation(t.toRotation); break;
    case TweenKind::LocalRotate: tr.SetLocalRotation(t.toRotation); break;
    case TweenKind::Scale: tr.SetLocalScale(t.to); break;
    case TweenKind::ScaleX:
    case TweenKind::ScaleY:
    case TweenKind::ScaleZ: {
      const int axis = AxisOf(t.kind);
      glm::vec3 s = tr.GetLocalScale();
      s[axis] = t.to[axis];
      tr.SetLocalScale(s);
      break;
    }
    case TweenKind::Value: return CallSetter(world, i, t.to.x);
  }
  return true;
}

bool TweenSystem::CallSetter(World& world, std::size_t i, float value) {
  // A setter that kills its own tween with complete lands here while it is still running; the
  // value it is writing stands.
  if (!tweens[i].setter) return !tweens[i].ended;
  // Called from a moved-out copy: a setter that starts tweens may reallocate the vector under it.
  std::function<void(float)> setter = std::move(tweens[i].setter);
  bool ok = false;
  world.SafeCall("tween setter", tweens[i].owner.Get(), [&] {
    setter(value);
    ok = true;
  });
  Tween& t = tweens[i];
  if (t.ended) return false;  // the setter killed its own tween
  if (!ok) {
    End(t);
    return false;
  }
  t.setter = std::move(setter);
  return true;
}

void TweenSystem::End(Tween& t) {
  if (t.ended) return;
  t.ended = true;
  ReleaseSlot(t.slot);
  t.slot = 0;
  // Drop captured state now rather than at the next compaction.
  t.onComplete = nullptr;
  t.setter = nullptr;
  ++endedCount;
}

void TweenSystem::Compact() {
  // Ended tweens cost a skipped check each until then; moving every live one down costs more.
  if (endedCount == 0 || endedCount * 2 < tweens.size()) return;
  SlotTable& table = Table();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tweens.size(); ++i) {
    if (tweens[i].ended) continue;
    if (kept != i) tweens[kept] = std::move(tweens[i]);
    table.slots[tweens[kept].slot].position = static_cast<std::uint32_t>(kept);
    ++kept;
  }
  tweens.erase(tweens.begin() + static_cast<std::ptrdiff_t>(kept), tweens.end());
  endedCount = 0;
}

int TweenSystem::Kill(const Transform& target, bool complete) {
  const ObjectId id = target.Id();
  int killed = 0;
  const std::size_t count = tweens.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (tweens[i].ended || !(tweens[i].target.Id() == id)) continue;
    KillAt(i, complete);
    ++killed;
  }
  return killed;
}

int TweenSystem::ActiveCount() const {
  int n = 0;
  for (const Tween& t : tweens)
    if (IsLive(t)) ++n;
  return n;
}

void TweenSystem::Dump(nlohmann::json& out) const {
  nlohmann::json list = nlohmann::json::array();
  for (const Tween& t : tweens) {
    if (!IsLive(t)) continue;
    list.push_back({{"kind", TweenKindName(t.kind)},
                    {"target", t.target->GetGameObject().name},
                    {"elapsed", RoundForDump(t.elapsed)},
                    {"duration", RoundForDump(t.duration)},
                    {"delay", RoundForDump(t.delay)},
                    {"ease", EaseName(t.ease)}});
  }
  out["tweens"] = std::move(list);
}

}  // namespace engine
