// Tween: the state of one running tween, the TweenHandle game code keeps, and the TweenSystem that
// advances every tween in the frame's tween phase. Start tweens with the functions in Tweens.h;
// the curves themselves live in Easing.h.
//
// TIMING. A tween added before the tween phase of frame N advances by frame N's deltaTime in that
// phase; one added during the phase (by a completion action, say) first advances in frame N+1.
// After its delay, elapsed grows by deltaTime; once it reaches the duration (within 1e-6 s) the
// exact end value is written, the tween is removed, and then its completion action runs through
// World::SafeCall, so a throwing action ends only itself. Duration 0 finishes at the first phase.
//
// TARGETS. Tweens hold a Ref<Transform>: a destroyed target ends the tween quietly, with no
// completion. Inactive objects keep tweening (pooled objects rise while hidden). Tweens on the same
// property all write each frame in creation order, so the newest one wins.
//
// COST. A running tween is one cache line of what the frame loop reads, in one flat vector, plus a
// second record of what only its end, its delay and the dumps need; completion actions and setters
// live in the handle table, so the loop and the sweeping of ended tweens only touch small records.
// A steady frame allocates nothing and calls no game code except completion actions and the
// setters of Value tweens; a completion lambda holding a few handles is kept without allocating.
// Ended tweens are swept out once they are half of the vector, not every frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/Easing.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace engine {

enum class TweenKind : std::uint8_t {
  Move,         // world position
  LocalMove,    // local position
  MoveY,        // world y only; x and z are left to whatever else moves the object
  Rotate,       // world rotation, slerped
  LocalRotate,  // local rotation, slerped
  Scale,        // local scale, all axes
  ScaleX,       // one axis of the local scale
  ScaleY,
  ScaleZ,
  Jump,       // world position with hops on y
  LocalJump,  // local position with hops on y
  Value,      // a float handed to a setter
};

// "Move", "ScaleZ", … as shown in dumps.
const char* TweenKindName(TweenKind kind);

// What a tween is to do, as Tweens.h captures it and TweenSystem::Add takes it. Start values are
// captured when the tween is made, not when its delay ends. The system keeps its own compact
// records of running tweens; this struct is only the description.
struct Tween {
  Ref<Transform> target;  // for Value: the owner's Transform
  TweenKind kind = TweenKind::Move;
  Ease ease = kDefaultEase;
  float duration = 0;
  float delay = 0;    // seconds to wait before the motion starts
  float elapsed = 0;  // seconds of motion already done, delay not included
  int numJumps = 1;
  float jumpPower = 0;
  glm::vec3 from{0.0f};  // positions and scales; Value uses x
  glm::vec3 to{0.0f};
  glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// A tween's completion action as the system keeps it. A callable of up to kInline bytes (a lambda
// holding a few handles) lives inside it, so starting and ending such a tween allocates nothing; a
// bigger one is kept on the heap. A function pointer that is null, or an empty std::function, makes
// an empty action, as std::function does. Move-only; a moved-from action is empty. The callable is
// moved when it is stored, when it is taken out to run or to be dropped, and when the handle table
// grows; a move that throws there ends the program. Handles never throw on those moves (a copied
// Ref only notes itself while a hierarchy is being cloned, when no tween code runs).
class TweenAction {
 public:
  static constexpr std::size_t kInline = 48;

  TweenAction() = default;
  TweenAction(TweenAction&& other) noexcept { Take(other); }
  TweenAction& operator=(TweenAction&& other) noexcept {
    if (this != &other) {
      Reset();
      Take(other);
    }
    return *this;
  }
  TweenAction(const TweenAction&) = delete;
  TweenAction& operator=(const TweenAction&) = delete;
  ~TweenAction() { Reset(); }

  // Stores `f` (the action must be empty). Throws only what copying or moving `f` throws, or
  // std::bad_alloc for one kept on the heap.
  template <class F>
  void Emplace(F&& f) {
    using D = std::decay_t<F>;
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || std::is_same_v<D, std::function<void()>>) {
      if (f == nullptr) return;
    }
    if constexpr (sizeof(D) <= kInline && alignof(D) <= alignof(std::max_align_t) && std::is_move_constructible_v<D>) {
      ::new (static_cast<void*>(storage)) D(std::forward<F>(f));
      call = [](void* p) { (*static_cast<D*>(p))(); };
      manage = [](void* p, void* to) noexcept {
        D* d = static_cast<D*>(p);
        if (to != nullptr) ::new (to) D(std::move(*d));
        d->~D();
      };
    } else {
      Emplace(Boxed<D>{std::make_unique<D>(std::forward<F>(f))});
    }
  }

  explicit operator bool() const { return call != nullptr; }
  void operator()() { call(storage); }
  // Destroys the callable, if any.
  void Reset() noexcept {
    if (manage == nullptr) return;
    const auto destroy = manage;
    call = nullptr;
    manage = nullptr;
    destroy(storage, nullptr);
  }

 private:
  template <class D>
  struct Boxed {
    std::unique_ptr<D> callable;
    void operator()() { (*callable)(); }
  };

  void Take(TweenAction& other) noexcept {
    if (other.manage == nullptr) return;
    other.manage(other.storage, storage);
    call = other.call;
    manage = other.manage;
    other.call = nullptr;
    other.manage = nullptr;
  }

  alignas(std::max_align_t) unsigned char storage[kInline];
  void (*call)(void*) = nullptr;
  // Moves the callable to `to` when that is not null, and destroys it where it is.
  void (*manage)(void*, void* to) noexcept = nullptr;
};

// A small value naming one tween: a slot index and a generation, zero being the null handle.
// Copies name the same tween; a handle of an ended tween stays dead even after its slot is reused.
class TweenHandle {
 public:
  TweenHandle() = default;

  // Setters return the handle so calls chain: Tweens::Move(t, p, 1).SetEase(Ease::Linear).OnComplete(f).
  // They throw std::runtime_error on a handle whose tween has ended.
  TweenHandle SetEase(Ease ease) const;
  // Replaces the completion action; it runs once, after the end value is written. Any callable
  // taking no arguments; see TweenAction for what it costs.
  template <class F>
  requires(std::is_invocable_v<std::decay_t<F>&> && !std::is_same_v<std::decay_t<F>, std::function<void()>> &&
           !std::is_same_v<std::decay_t<F>, TweenAction>) TweenHandle OnComplete(F&& action)
  const {
    TweenAction next;
    next.Emplace(std::forward<F>(action));
    return SetCompletion(std::move(next));
  }
  TweenHandle OnComplete(std::function<void()> action) const;
  // Waits `seconds` of game time (from now) before moving; start values stay those of creation.
  TweenHandle SetDelay(float seconds) const;

  // Ends the tween at once. With complete, the end value is written and the completion action
  // runs (unless the target is gone). Does nothing on a handle whose tween has already ended.
  void Kill(bool complete = false) const;
  // Not ended, and its target still exists.
  bool IsActive() const;
  // Seconds of motion so far (delay not counted); throws std::runtime_error once the tween ended.
  float Elapsed() const;

  bool IsNull() const { return index == 0; }
  friend bool operator==(TweenHandle a, TweenHandle b) { return a.index == b.index && a.generation == b.generation; }

 private:
  friend class TweenSystem;
  TweenHandle(std::uint32_t i, std::uint32_t g) : index(i), generation(g) {}
  TweenHandle SetCompletion(TweenAction&& action) const;
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
};

class TweenSystem final : public System {
 public:
  static constexpr Phase kPhases[] = {Phase::Tweens};

  TweenSystem() = default;
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // Takes a tween whose start values are already captured (Tweens.h does that) and starts it.
  // Value tweens also need the component they belong to and the setter they feed.
  // Throws std::invalid_argument for a negative or non-finite duration, or a Value without setter.
  TweenHandle Add(const Tween& tween, Ref<Component> owner = {}, std::function<void(float)> setter = {});

  // Advances every tween by the frame's deltaTime (see TIMING above).
  void Run(World& world, Phase phase) override;

  // Ends every tween of `target` (see TweenHandle::Kill); returns how many there were. Tweens
  // started by the completion actions this runs are left alone.
  int Kill(const Transform& target, bool complete = false);

  // Tweens not ended whose target still exists.
  int ActiveCount() const;
  // Adds "tweens": [{kind, target (object name), elapsed, duration, delay, ease}, …] in run order.
  void Dump(nlohmann::json& out) const;

 private:
  friend class TweenHandle;

  // The state of a running tween that the frame loop reads, in one cache line. Positions and
  // scales use `line`, the two rotation kinds `arc`; lanes are in glm's memory order (x, y, z, w)
  // and the fourth lane of a position is 0, so both load as whole SSE registers.
  struct alignas(64) Motion {
    struct Line {
      float from[4];
      float span[4];  // to - from, worked out once when the tween starts
      float jumpPower;
      std::int32_t numJumps;
    };
    // The part of the slerp that depends only on the two end rotations, worked out once.
    struct Arc {
      float from[4];  // normalised
      float to[4];    // normalised, on the same side as `from`
      float theta;
      float sinTheta;
    };
    union {
      Line line;
      Arc arc;
    };
    ObjectId target;  // for Value: the owner's Transform
    float elapsed;    // seconds of motion so far, delay not included
    float finishAt;   // the elapsed time that ends it (see FinishThreshold)
    float duration;
    TweenKind kind;
    std::uint8_t ease;   // an Ease
    std::uint8_t state;  // plain (the frame loop's short path), other or ended: see Tween.cpp
    bool linear;         // Arc: so close that a normalised lerp stands in for the arc
  };
  // The rest of a tween, at the same index as its Motion.
  struct Rest {
    glm::vec3 to{0.0f};
    glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float delay = 0;         // seconds still to wait before the motion starts
    std::uint32_t slot = 0;  // handle slot; 0 once ended
  };

  // The system and the index of the live tween a handle names; system is null when there is none.
  struct Found {
    TweenSystem* system = nullptr;
    std::size_t index = 0;
  };
  static Found Resolve(TweenHandle handle);

  bool IsLive(std::size_t i) const;
  void AdvanceOther(World& world, std::size_t i, float dt);
  // Writes the exact end value to `target` (the tween's, alive), ends the tween and runs its
  // completion action.
  void Finish(World& world, std::size_t i, Transform& target);
  void KillAt(std::size_t i, bool complete);
  // Returns false when the setter threw or killed its own tween (the tween has then ended).
  bool CallSetter(World& world, std::size_t i, float value);
  void End(std::size_t i);
  void Compact();

  std::vector<Motion> motions;  // creation order
  std::vector<Rest> rests;      // same order and size
  std::size_t endedCount = 0;
  bool running = false;
};

}  // namespace engine
