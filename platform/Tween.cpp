// TweenSystem: the handle table, the per-frame advance and the end-of-tween steps. Game code is
// reached only through completion actions, Value setters and the destructors of callbacks; after
// each such call the tween is fetched again by index, because the call may have started tweens and
// moved the vectors. The helpers below take the system's records as `auto` parameters.
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/Simd.h"

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/StateDump.h"

namespace engine {

// World rotations of tweens go through Transform's two-argument SetRotation, with the
// normalisation done on lanes (Normalized, or Renormalized for a q that came out of Normalized):
// a root takes it as it is, with the bits of glm::normalize (TweenTest checks the results).
struct TweenRotationWrites {
  static void Set(Transform& t, glm::quat q, glm::quat normalizedQ) { t.SetRotation(q, normalizedQ); }
};

namespace {

constexpr float kSlack = 1e-6f;

// Floats in their order as integers, neighbouring floats being neighbouring integers (-0 and +0
// are both 0, which no sum or comparison below tells apart), from -inf to +inf.
constexpr std::int64_t kKeyOfInfinity = 0x7f800000;
std::int64_t OrderKey(float x) {
  std::int32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits >= 0 ? bits : -static_cast<std::int64_t>(bits & 0x7fffffff);
}
float FromOrderKey(std::int64_t key) {
  key = std::clamp(key, -kKeyOfInfinity, kKeyOfInfinity);
  const std::uint32_t bits =
      key >= 0 ? static_cast<std::uint32_t>(key) : static_cast<std::uint32_t>(-key) | 0x80000000u;
  float x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// A tween is done once elapsed + kSlack >= duration. x + kSlack never decreases as x grows, so
// the least such elapsed value decides exactly as the sum does, and the frame loop compares
// with it instead of adding every frame. It is found from duration - kSlack, usually a float or
// two away, by widening steps and then halving (near zero the floats are dense).
float FinishThreshold(float duration) {
  const auto done = [duration](std::int64_t key) { return FromOrderKey(key) + kSlack >= duration; };
  const std::int64_t start = OrderKey(duration - kSlack);
  // Nearly always the boundary is right at the start: test the two neighbours before searching.
  const bool startDone = done(start);
  if (startDone ? !done(start - 1) : done(start + 1)) return FromOrderKey(startDone ? start : start + 1);
  std::int64_t below, above;  // done(below) is false, done(above) true
  if (startDone) {
    std::int64_t step = 1;
    while (done(start - step)) step *= 2;  // -inf is not done, so this ends
    below = start - step;
    above = start - step / 2;
  } else {
    std::int64_t step = 1;
    while (!done(start + step)) step *= 2;  // +inf is done, so this ends
    below = start + step / 2;
    above = start + step;
  }
  while (above - below > 1) {
    const std::int64_t middle = below + (above - below) / 2;
    if (done(middle))
      above = middle;
    else
      below = middle;
  }
  return FromOrderKey(above);
}

// Handle slots are shared by every TweenSystem of the process, like ObjectDB's, so a handle kept
// past the end of its world resolves to nothing instead of to another world's tween. A slot is
// held exactly as long as its tween runs, so it also keeps the tween's calls into game code: the
// tween records stay plain, and the frame loop and the sweep never move a std::function.
struct HandleSlot {
  TweenSystem* system = nullptr;
  std::uint32_t position = 0;    // index into the system's tween vector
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
[[gnu::always_inline]] inline SlotTable& Table() {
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
// destructor reaches back into the table.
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

[[gnu::always_inline]] inline void ReleaseSlot(std::uint32_t index) {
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

// Motion::state. Plain: running, not a Value tween and past its delay (the frame loop's short path).
constexpr std::uint8_t kPlain = 0;
constexpr std::uint8_t kOther = 1;  // waiting out a delay, or a Value tween
constexpr std::uint8_t kEnded = 2;

// Motion::ease holds an Ease in a byte; values past the last curve (cast from bad data) all become
// one that is just as unknown, so they still ease linearly and dump as "Unknown".
constexpr std::uint8_t kUnknownEase = 0xff;
std::uint8_t EaseByte(Ease ease) {
  const auto value = static_cast<std::underlying_type_t<Ease>>(ease);
  return value >= 0 && static_cast<std::size_t>(value) < kAllEases.size() ? static_cast<std::uint8_t>(value)
                                                                          : kUnknownEase;
}

[[gnu::always_inline]] inline Transform* Live(ObjectId id) { return static_cast<Transform*>(ObjectDB::Resolve(id)); }

// TweenSystem::End, inline for Finish: marks the tween ended, counts it for Compact and gives its
// slot (and with it the callbacks) back.
[[gnu::always_inline]] inline void EndTween(auto& motion, auto& rest, std::size_t& endedCount) {
  if (motion.state == kEnded) return;
  motion.state = kEnded;
  const std::uint32_t slot = rest.slot;
  rest.slot = 0;
  ++endedCount;
  ReleaseSlot(slot);
}

// Rotations on SSE lanes where the compiler has SSE2 (every x86-64), glm values elsewhere. The lane
// products and sums below are the float operations glm's quaternion code does one component at a
// time, in the same order, so both give glm's results bit for bit; SSE only saves moving scalars.
#if COURIER_SSE2

struct Lanes {
  __m128 m;  // x, y, z, w: glm's order in memory
};
inline Lanes Load(const glm::quat& q) { return {_mm_loadu_ps(&q.x)}; }
inline Lanes Load(const float* lanes) { return {_mm_load_ps(lanes)}; }  // 16-byte aligned
inline glm::quat ToGlm(Lanes q) {
  glm::quat out;
  _mm_storeu_ps(&out.x, q.m);
  return out;
}
// glm's q * s and q + p.
inline Lanes Scaled(Lanes q, float s) { return {_mm_mul_ps(q.m, _mm_set1_ps(s))}; }
inline Lanes operator+(Lanes a, Lanes b) { return {_mm_add_ps(a.m, b.m)}; }
// glm::length(q), sqrt((w*w + x*x) + (y*y + z*z)): the two pairs side by side, their sum, its
// root (correctly rounded, as std::sqrt's).
inline float Length(Lanes q) {
  const __m128 squares = _mm_mul_ps(q.m, q.m);
  const __m128 pairs = _mm_add_ps(squares, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(0, 1, 2, 3)));
  const __m128 dot = _mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 1, 1, 1)));
  return _mm_cvtss_f32(_mm_sqrt_ss(dot));
}

#else

struct Lanes {
  glm::quat m;
};
inline Lanes Load(const glm::quat& q) { return {q}; }
inline Lanes Load(const float* lanes) { return {glm::quat(lanes[3], lanes[0], lanes[1], lanes[2])}; }
inline glm::quat ToGlm(Lanes q) { return q.m; }
inline Lanes Scaled(Lanes q, float s) { return {q.m * s}; }
inline Lanes operator+(Lanes a, Lanes b) { return {a.m + b.m}; }
inline float Length(Lanes q) { return glm::length(q.m); }

#endif

// glm::normalize: q times one over its length, or the identity when the length is not positive.
[[gnu::always_inline]] inline Lanes Normalized(Lanes q) {
  const float length = Length(q);
  if (length <= 0.0f) return Load(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  return Scaled(q, 1.0f / length);
}
// Normalized for a q whose length is known to be near one (or NaN), never zero: the identity case
// cannot come up and is not tested for.
[[gnu::always_inline]] inline Lanes Renormalized(Lanes q) { return Scaled(q, 1.0f / Length(q)); }

// math::Slerp(a, b, t) split in two. Prepare does the part that depends only on the end rotations,
// SlerpAt the rest; together they run the very same float operations in the same order, so a
// tween lands on the same rotations as math::Slerp would give. Keep the two in step.
constexpr float kSlerpLinearDot = 0.9995f;

void StoreLanes(float* lanes, glm::quat q) {
  lanes[0] = q.x;
  lanes[1] = q.y;
  lanes[2] = q.z;
  lanes[3] = q.w;
}

// Fills motion.arc and motion.linear.
void PrepareSlerp(auto& motion, glm::quat from, glm::quat to) {
  const glm::quat a = glm::normalize(from);
  glm::quat b = glm::normalize(to);
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0.0f) {
    b = -b;
    cosTheta = -cosTheta;
  }
  StoreLanes(motion.arc.from, a);
  StoreLanes(motion.arc.to, b);
  motion.linear = cosTheta > kSlerpLinearDot;
  motion.arc.theta = 0;
  motion.arc.sinTheta = 0;
  if (!motion.linear) {
    motion.arc.theta = std::acos(cosTheta);
    motion.arc.sinTheta = std::sin(motion.arc.theta);
  }
}

// math::Clamp01, inline: 0 below 0, 1 above 1, anything else (NaN too) as it is.
#if COURIER_SSE2
// maxss and minss give their second operand when the comparison fails, so NaN and -0 pass.
inline float ClampUnit(float v) {
  return _mm_cvtss_f32(_mm_min_ss(_mm_set_ss(1.0f), _mm_max_ss(_mm_setzero_ps(), _mm_set_ss(v))));
}
#else
inline float ClampUnit(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
#endif

// The arc, out of line: its two sines are calls, and the frame loop is better off without
// values to keep across them.
[[gnu::noinline]] Lanes SlerpArc(const auto& s, float t) {
  return Normalized(Scaled(Load(s.from), std::sin((1.0f - t) * s.theta) / s.sinTheta) +
                    Scaled(Load(s.to), std::sin(t * s.theta) / s.sinTheta));
}

[[gnu::always_inline]] inline Lanes SlerpAt(const auto& motion, float e) {
  const float t = ClampUnit(e);
  const auto& s = motion.arc;
  // Linear only for two unit rotations a hair apart: their blend is never near zero length.
  if (motion.linear) return Renormalized(Scaled(Load(s.from), 1.0f - t) + Scaled(Load(s.to), t));
  return SlerpArc(s, t);
}

// Unclamped, so Back and Elastic curves overshoot positions and scales as they should. `span` is
// b - a, worked out once: a + (b - a) * t with the same operations (glm's, one lane each).
inline float LerpFree(float a, float span, float t) { return a + span * t; }
#if COURIER_SSE2
inline glm::vec3 LerpFree(const float* a, const float* span, float t) {
  const __m128 p = _mm_add_ps(_mm_load_ps(a), _mm_mul_ps(_mm_load_ps(span), _mm_set1_ps(t)));
  glm::vec3 out;
  _mm_storel_pi(reinterpret_cast<__m64*>(&out.x), p);
  out.z = _mm_cvtss_f32(_mm_movehl_ps(p, p));
  return out;
}
#else
inline glm::vec3 LerpFree(const float* a, const float* span, float t) {
  return glm::vec3(a[0], a[1], a[2]) + glm::vec3(span[0], span[1], span[2]) * t;
}
#endif

inline int AxisOf(TweenKind kind) { return static_cast<int>(kind) - static_cast<int>(TweenKind::ScaleX); }

// x - floor(x). Between 0 and 2^23, floor is the truncation to an int and back, which skips
// std::floor's general path; both give the very same float there.
inline float Fraction(float x) {
  if (x > 0.0f && x < 8388608.0f) return x - static_cast<float>(static_cast<std::int32_t>(x));
  return x - std::floor(x);
}

// Each of the numJumps equal stretches of time is one hop of height jumpPower over the line.
inline glm::vec3 JumpPoint(const auto& t, float e) {
  const float progress = t.elapsed / t.duration;  // the raw time fraction: hops ignore the ease
  glm::vec3 p = LerpFree(t.line.from, t.line.span, e);
  const float s = Fraction(progress * static_cast<float>(t.line.numJumps));
  p.y += t.line.jumpPower * 4.0f * s * (1.0f - s);
  return p;
}

inline void SetWorldRotation(Transform& tr, Lanes q) { TweenRotationWrites::Set(tr, ToGlm(q), ToGlm(Normalized(q))); }
inline void SetWorldUnitRotation(Transform& tr, Lanes q) {
  TweenRotationWrites::Set(tr, ToGlm(q), ToGlm(Renormalized(q)));
}

// Works out Motion::state again after the delay or the end changed.
inline void Replan(auto& motion, const auto& rest) {
  if (motion.state == kEnded) return;
  motion.state = motion.kind != TweenKind::Value && !(rest.delay > 0.0f) ? kPlain : kOther;
}

// Spends dt on the delay first, then on the motion. False while the delay still runs. Without a
// delay this is elapsed += dt, which is all the short path of the frame loop does.
[[gnu::always_inline]] inline bool AdvanceClock(auto& t, auto& rest, float dt) {
  float step = dt;
  if (rest.delay > 0.0f) {
    if (step + kSlack < rest.delay) {
      rest.delay -= step;
      return false;
    }
    step = std::max(0.0f, step - rest.delay);
    rest.delay = 0.0f;
    Replan(t, rest);
  }
  t.elapsed += step;
  return true;
}

// Writes the pose at eased progress e to the tween's live target. Value tweens call game code
// instead, so they are not handled here.
[[gnu::always_inline]] inline void WritePose(const auto& t, Transform& tr, float e) {
  // Most tweens are moves: one compare instead of the jump table.
  if (t.kind == TweenKind::Move) {
    tr.SetPosition(LerpFree(t.line.from, t.line.span, e));
    return;
  }
  switch (t.kind) {
    case TweenKind::Move: tr.SetPosition(LerpFree(t.line.from, t.line.span, e)); break;
    case TweenKind::LocalMove: tr.SetLocalPosition(LerpFree(t.line.from, t.line.span, e)); break;
    case TweenKind::MoveY: {
      glm::vec3 p = tr.GetPosition();
      p.y = LerpFree(t.line.from[1], t.line.span[1], e);
      tr.SetPosition(p);
      break;
    }
    // Slerp clamps, so overshooting curves stop at the end rotation rather than swing past it.
    case TweenKind::Rotate: SetWorldUnitRotation(tr, SlerpAt(t, e)); break;
    case TweenKind::LocalRotate: tr.SetLocalRotation(ToGlm(SlerpAt(t, e))); break;
    case TweenKind::Scale: tr.SetLocalScale(LerpFree(t.line.from, t.line.span, e)); break;
    case TweenKind::ScaleX:
    case TweenKind::ScaleY:
    case TweenKind::ScaleZ: {
      const int axis = AxisOf(t.kind);
      glm::vec3 s = tr.GetLocalScale();
      s[axis] = LerpFree(t.line.from[axis], t.line.span[axis], e);
      tr.SetLocalScale(s);
      break;
    }
    case TweenKind::Jump: tr.SetPosition(JumpPoint(t, e)); break;
    case TweenKind::LocalJump: tr.SetLocalPosition(JumpPoint(t, e)); break;
    case TweenKind::Value: break;
  }
}

// The exact end value, with no easing or slerp in between.
void WritePoseEnd(TweenKind kind, const auto& t, Transform& tr) {
  switch (kind) {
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
    case TweenKind::Rotate: SetWorldRotation(tr, Load(t.toRotation)); break;
    case TweenKind::LocalRotate: tr.SetLocalRotation(t.toRotation); break;
    case TweenKind::Scale: tr.SetLocalScale(t.to); break;
    case TweenKind::ScaleX:
    case TweenKind::ScaleY:
    case TweenKind::ScaleZ: {
      const int axis = AxisOf(kind);
      glm::vec3 s = tr.GetLocalScale();
      s[axis] = t.to[axis];
      tr.SetLocalScale(s);
      break;
    }
    case TweenKind::Value: break;
  }
}

std::string TargetName(ObjectId target) {
  const Transform* tr = Live(target);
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
  const TweenSystem::Found f = TweenSystem::Resolve(*this);
  if (!f.system) ThrowEnded("SetEase");
  f.system->motions.at(f.index).ease = EaseByte(ease);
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
  auto& motion = f.system->motions.at(f.index);
  auto& rest = f.system->rests.at(f.index);
  if (!(seconds >= 0.0f) || !std::isfinite(seconds))
    throw std::invalid_argument("TweenHandle::SetDelay: delay " + std::to_string(seconds) + " for the " +
                                TweenKindName(motion.kind) + " tween on " + TargetName(motion.target) +
                                " must be a finite number of seconds >= 0");
  rest.delay = seconds;
  Replan(motion, rest);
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
  for (std::size_t i = 0; i < motions.size(); ++i)
    if (motions[i].state != kEnded) ReleaseSlot(rests[i].slot);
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
  Motion m{};
  m.target = tween.target.Id();
  m.elapsed = tween.elapsed;
  m.finishAt = FinishThreshold(tween.duration);
  m.duration = tween.duration;
  m.kind = tween.kind;
  m.ease = EaseByte(tween.ease);
  m.state = kOther;
  if (tween.kind == TweenKind::Rotate || tween.kind == TweenKind::LocalRotate) {
    PrepareSlerp(m, tween.fromRotation, tween.toRotation);
  } else {
    const glm::vec3 span = tween.to - tween.from;
    m.line = {{tween.from.x, tween.from.y, tween.from.z, 0.0f},
              {span.x, span.y, span.z, 0.0f},
              tween.jumpPower,
              std::max(1, tween.numJumps)};
  }
  Rest r;
  r.to = tween.to;
  r.toRotation = tween.toRotation;
  r.delay = tween.delay;
  Replan(m, r);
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

  static_assert(sizeof(Motion) == 64, "a running tween's frame state is meant to fill one cache line");
  const float dt = world.time.deltaTime;
  // Tweens added from here on (by completion actions) wait for the next frame.
  const std::size_t count = motions.size();
  // A walk by pointer. Game code (completion actions, setters, the destructors of callbacks) may
  // add tweens and so move the vectors; after each call that can run it, the walk goes on from the
  // same index in the vector as it is then.
  Motion* m = motions.data();
  Motion* end = m + count;
  const auto index = [&] { return static_cast<std::size_t>(m - motions.data()); };
  const auto resumeAt = [&](std::size_t i) {
    m = motions.data() + i;
    end = motions.data() + count;
  };
  while (m != end) {
    if (m->state != kPlain) {
      if (m->state == kOther) {
        const std::size_t i = index();
        AdvanceOther(world, i, dt);
        resumeAt(i);
      }
      ++m;
      continue;
    }
    Transform* target = Live(m->target);
    // A run of plain tweens. Targets are scattered on the heap, so each one's target is looked up
    // while the tween before it is written; the lookup still holds at its
    // turn because only the pose writes run in between. A path that runs game code, which may
    // destroy objects, leaves the run and the next tween is looked up afresh.
    for (;;) {
      Motion* const following = m + 1;
      const bool chained = following != end && following->state == kPlain;
      Transform* followingTarget = nullptr;
      if (chained) followingTarget = Live(following->target);
      if (!target) {
        const std::size_t i = index();
        End(i);  // destroys the tween's callbacks, and so runs game code too
        resumeAt(i + 1);
        break;
      }
      const float elapsed = m->elapsed + dt;  // AdvanceClock, with no delay left
      m->elapsed = elapsed;
      if (elapsed >= m->finishAt) {
        const std::size_t i = index();
        Finish(world, i, *target);
        resumeAt(i + 1);
        break;
      }
      // elapsed < finishAt <= duration, so the progress is at most 1.
      WritePose(*m, *target, EvaluateUpToOne(static_cast<Ease>(m->ease), elapsed / m->duration));
      m = following;
      if (!chained) break;
      target = followingTarget;
    }
  }
  Compact();
}

// The frame loop's steps in full, for tweens off its short path: one waiting out a delay, or a
// Value tween, whose owner is checked and whose setter is fed.
void TweenSystem::AdvanceOther(World& world, std::size_t i, float dt) {
  Motion& m = motions[i];
  Transform* target = Live(m.target);
  const bool value = m.kind == TweenKind::Value;
  if (!target || (value && !Table().slots[rests[i].slot].owner.Valid())) {
    End(i);
    return;
  }
  if (!AdvanceClock(m, rests[i], dt)) return;
  if (m.elapsed >= m.finishAt) {
    Finish(world, i, *target);
    return;
  }
  const float e = EvaluateUpToOne(static_cast<Ease>(m.ease), m.elapsed / m.duration);
  if (value)
    CallSetter(world, i, LerpFree(m.line.from[0], m.line.span[0], e));
  else
    WritePose(m, *target, e);
}

void TweenSystem::Finish(World& world, std::size_t i, Transform& target) {
  Motion& m = motions[i];
  m.elapsed = m.duration;
  const GameObject* where = &target.GetGameObject();
  if (m.kind == TweenKind::Value) {
    if (!CallSetter(world, i, rests[i].to.x)) return;
    // The setter is game code: look the target up again.
    const Transform* tr = Live(motions[i].target);
    where = tr ? &tr->GetGameObject() : nullptr;
  } else {
    WritePoseEnd(m.kind, rests[i], target);
  }
  TweenAction action = std::move(Table().slots[rests[i].slot].onComplete);
  EndTween(motions[i], rests[i], endedCount);
  if (action) world.SafeCall("tween completion", where, action);
}

void TweenSystem::KillAt(std::size_t i, bool complete) {
  if (motions.at(i).state == kEnded) return;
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
  if (!Table().slots[slot].setter) return motions[i].state != kEnded;
  // Called from a moved-out copy: a setter that starts tweens may reallocate the table under it.
  std::function<void(float)> setter = std::move(Table().slots[slot].setter);
  bool ok = false;
  world.SafeCall("tween setter", Table().slots[slot].owner.Get(), [&] {
    setter(value);
    ok = true;
  });
  if (motions[i].state == kEnded) return false;  // the setter killed its own tween
  if (!ok) {
    End(i);
    return false;
  }
  Table().slots[slot].setter = std::move(setter);
  return true;
}

void TweenSystem::End(std::size_t i) { EndTween(motions[i], rests[i], endedCount); }

void TweenSystem::Compact() {
  // Ended tweens cost a skipped check each until then; moving every live one down costs more.
  if (endedCount == 0 || endedCount * 2 < motions.size()) return;
  SlotTable& table = Table();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < motions.size(); ++i) {
    if (motions[i].state == kEnded) continue;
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
    if (motions[i].state == kEnded || !(motions[i].target == id)) continue;
    KillAt(i, complete);
    ++killed;
  }
  return killed;
}

bool TweenSystem::IsLive(std::size_t i) const {
  const Motion& m = motions.at(i);
  return m.state != kEnded && Live(m.target) &&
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
    const Motion& m = motions[i];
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
