// TweenSystem: the running tweens of a world, advanced in the frame's tween phase, and the
// TweenHandle game code keeps for one of them. Start tweens with the functions in Tweens.h; what
// one tween writes is in Tween.h.
//
// TIMING. A tween added before the tween phase of frame N advances by frame N's deltaTime in that
// phase; one added during the phase (by a completion action, say) first advances in frame N+1.
// After its delay, elapsed grows by deltaTime; once elapsed + 1e-6 s reaches the duration the
// exact end value is written, the tween is removed, and then its completion action runs through
// World::SafeCall, so a throwing action ends only itself. Duration 0 finishes at the first phase.
//
// TARGETS. Tweens hold a Ref<Transform>: a destroyed target ends the tween quietly, with no
// completion. Inactive objects keep tweening (pooled objects rise while hidden). Tweens on the same
// property all write each frame in creation order, so the newest one wins.
//
// COST. A running tween is one cache line of what the frame loop reads (TweenMotion.h), plus a
// second record of what only its end, its delay and the dumps need; completion actions and setters
// live in the handle table, so the loop and the sweeping of ended tweens only touch small records.
// A steady frame allocates nothing and calls no game code except completion actions and
// the setters of Value tweens; a completion lambda holding a few handles is kept without
// allocating (TweenAction.h). Ended tweens are swept out once they are half of the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Ref.h"
#include "platform/Tween.h"
#include "platform/TweenAction.h"
#include "platform/TweenMotion.h"
#include "platform/World.h"

namespace engine {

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

  // The system and the index of the live tween a handle names; system is null when there is none.
  struct Found {
    TweenSystem* system = nullptr;
    std::size_t index = 0;
  };
  static Found Resolve(TweenHandle handle);

  bool IsLive(std::size_t i) const;
  // The frame loop's steps in full, for a tween off its short path (waiting out a delay, or a
  // Value tween).
  void AdvanceOther(World& world, std::size_t i, float dt);
  // Writes the exact end value to `target` (the tween's, alive), ends the tween and runs its
  // completion action.
  void Finish(World& world, std::size_t i, Transform& target);
  void KillAt(std::size_t i, bool complete);
  // Returns false when the setter threw or killed its own tween (the tween has then ended).
  bool CallSetter(World& world, std::size_t i, float value);
  void End(std::size_t i);
  void Compact();

  std::vector<TweenMotion> motions;  // creation order
  std::vector<TweenRest> rests;      // same order and size
  std::size_t endedCount = 0;
  bool running = false;
};

}  // namespace engine
