// RoutineScheduler: a world's running routines (coroutines that wait a frame or some seconds of
// game time) and its repeating calls (Invoke, InvokeRepeating), each resumed or called in the
// order it was started, once it is due. The World runs the calls, then the routines, in each
// frame (see Engine.h); components reach both through Component::StartRoutine and Invoke.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "platform/Ref.h"
#include "platform/Routine.h"

namespace engine {

class Component;
class World;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world) : world(world) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine's first step now. Throws MissingObjectError for a destroyed owner.
  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Component& owner);
  bool IsRunning(RoutineHandle handle) const;
  int RunningCount(const Component& owner) const;
  int RunningCount() const;
  // period < 0: call once.
  void AddInvoke(Component& owner, std::function<void()> fn, float delay, float period);
  void CancelInvokes(const Component& owner);

  // The frame's steps: the calls that are due, then the routines that are due.
  void RunInvokes();
  void RunRoutines();
  // Destroys every routine frame and drops every call (the world is going).
  void Clear();

  // Routines and invokes started since the world was made.
  std::uint64_t Started() const { return nextId - 1; }

 private:
  struct RoutineRecord {
    std::uint64_t id;
    Ref<Component> owner;
    Routine::Handle handle;
    double resumeAt;
    std::int64_t minFrame;
    bool running = false;
    bool dead = false;
  };
  struct InvokeRecord {
    std::uint64_t id;
    Ref<Component> owner;
    std::function<void()> fn;
    double nextAt;
    float period;  // < 0: once
    bool dead = false;
  };

  void Resume(RoutineRecord& r);
  // Marks a record ended: it then never passes the time test, and the pass removes it.
  void End(RoutineRecord& r);

  World& world;
  std::vector<RoutineRecord> routines;
  // The lowest place of a record ended since the last removal pass, or kNone: the records before
  // it keep their place, so the pass starts there.
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::size_t firstEnded = kNone;
  std::vector<InvokeRecord> invokes;
  std::uint64_t nextId = 1;
};

}  // namespace engine
