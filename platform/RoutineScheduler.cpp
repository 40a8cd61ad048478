// RoutineScheduler: starting, resuming and ending routines, and the repeating calls. A resumed
// step or a call is game code that may start or stop routines and calls: records are found again
// by place and id after each, and only the end of a pass removes ended ones.
#include "platform/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/Component.h"
#include "platform/World.h"

namespace engine {

namespace {
// Game time is a double sum of frame steps; waits compare against it with this slack so that
// thirty steps of 1/60 s count as half a second even when the sum lands a hair below 0.5.
constexpr double kTimeSlack = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  // Routine frames may hold handles, never raw pointers, so the order is otherwise free.
  for (auto& r : routines)
    if (r.handle) r.handle.destroy();
  routines.clear();
  invokes.clear();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  if (routine.Empty()) return {};
  if (owner.IsBeingDestroyed() || owner.owner == nullptr)
    throw MissingObjectError("StartRoutine on a destroyed component; keep its handle and check Valid() first");
  owner.hadRoutine = true;
  RoutineRecord rec{nextId++, Ref<Component>(&owner), routine.Release(), 0, 0};
  const std::uint64_t id = rec.id;
  routines.push_back(std::move(rec));
  Resume(routines.back());
  return RoutineHandle{id};
}

void RoutineScheduler::End(RoutineRecord& r) {
  r.dead = true;
  r.minFrame = std::numeric_limits<std::int64_t>::max();
  firstEnded = std::min(firstEnded, static_cast<std::size_t>(&r - routines.data()));
}

void RoutineScheduler::Resume(RoutineRecord& rec) {
  // Resuming may start further routines and grow the vector: keep the id and the place, not the
  // reference. Records only go away at the end of RunRoutines, so the place normally still holds.
  const std::uint64_t id = rec.id;
  const std::size_t place = static_cast<std::size_t>(&rec - routines.data());
  Routine::Handle h = rec.handle;
  rec.running = true;
  h.promise().waitKind = WaitKind::None;
  ++world.callDepth;
  h.resume();  // never throws: a failing step is kept in the promise
  --world.callDepth;
  RoutineRecord* r = nullptr;
  if (place < routines.size() && routines[place].id == id) [[likely]] {
    r = &routines[place];
  } else {
    for (auto it = routines.rbegin(); it != routines.rend(); ++it)
      if (it->id == id) {
        r = &*it;
        break;
      }
  }
  if (!r) return;
  r->running = false;
  auto& p = h.promise();
  if (p.failure) [[unlikely]] {
    // The owner handle never changes, so the record's copy names the same component as at the start.
    const Object* owner = r->owner.Get();
    try {
      std::rethrow_exception(p.failure);
    } catch (const std::exception& e) {
      world.ReportFailure("routine step", owner, e);
    } catch (...) {
      world.ReportFailure("routine step", owner, std::runtime_error("unknown exception"));
    }
    End(*r);
  }
  if (h.done()) End(*r);
  if (r->dead) {
    h.destroy();
    r->handle = {};
    return;
  }
  r->minFrame = world.time.frameCount + 1;
  r->resumeAt = p.waitKind == WaitKind::Seconds ? world.time.time + p.waitSeconds : world.time.time;
}

void RoutineScheduler::RunRoutines() {
  const std::size_t n = routines.size();
  // The clock only moves between frames, but a resumed step may do anything: re-read it after one.
  std::int64_t frame = world.time.frameCount;
  double now = world.time.time + kTimeSlack;
  for (std::size_t i = 0; i < n; ++i) {
    RoutineRecord& r = routines[i];
    // The time test first: it reads only the record, and most routines are waiting. Ended ones
    // wait forever (see End), so they seldom get past it.
    if (frame < r.minFrame || now < r.resumeAt || r.dead) continue;
    if (!r.owner.Valid()) {
      End(r);
      if (r.handle) r.handle.destroy();
      r.handle = {};
    } else {
      Resume(r);
    }
    frame = world.time.frameCount;
    now = world.time.time + kTimeSlack;
  }
  // Records before the first ended one keep their place: the removal starts there.
  if (firstEnded < routines.size()) {
    const auto from = routines.begin() + static_cast<std::ptrdiff_t>(firstEnded);
    firstEnded = kNone;
    bool stillRunning = false;
    routines.erase(std::remove_if(from, routines.end(),
                                  [&stillRunning](const RoutineRecord& r) {
                                    if (!r.dead) return false;
                                    // Still on the stack (a pass run from inside a step): a later pass takes it.
                                    if (r.running) stillRunning = true;
                                    return !r.running;
                                  }),
                   routines.end());
    if (stillRunning) firstEnded = 0;
  }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& r : routines) {
    if (r.id != handle.id || r.dead) continue;
    End(r);
    // A routine that stops itself is destroyed once it has suspended, not under its own feet.
    if (!r.running && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
  }
}

void RoutineScheduler::StopAll(const Component& owner) {
  if (!owner.hadRoutine) return;
  const ObjectId oid = owner.Id();
  for (auto& r : routines) {
    if (r.dead || !(r.owner.Id() == oid)) continue;
    End(r);
    if (!r.running && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  for (const auto& r : routines)
    if (r.id == handle.id) return !r.dead;
  return false;
}

int RoutineScheduler::RunningCount(const Component& owner) const {
  if (!owner.hadRoutine) return 0;
  int n = 0;
  for (const auto& r : routines)
    if (!r.dead && r.owner.Id() == owner.Id()) ++n;
  return n;
}

int RoutineScheduler::RunningCount() const {
  int n = 0;
  for (const auto& r : routines)
    if (!r.dead) ++n;
  return n;
}

void RoutineScheduler::AddInvoke(Component& owner, std::function<void()> fn, float delay, float period) {
  owner.hadInvoke = true;
  invokes.push_back({nextId++, Ref<Component>(&owner), std::move(fn), world.time.time + std::max(0.0f, delay), period});
}

void RoutineScheduler::CancelInvokes(const Component& owner) {
  if (!owner.hadInvoke) return;
  for (auto& inv : invokes)
    if (inv.owner.Id() == owner.Id()) inv.dead = true;
}

void RoutineScheduler::RunInvokes() {
  const std::size_t n = invokes.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (invokes[i].dead) continue;
    if (!invokes[i].owner.Valid()) {
      invokes[i].dead = true;
      continue;
    }
    if (world.time.time + kTimeSlack < invokes[i].nextAt) continue;
    // The call may add invokes: take what it needs before the vector can move. A one-off call is
    // over after this, so its function is moved out; a repeating one runs on a copy, as always.
    Component* owner = invokes[i].owner.Get();
    if (invokes[i].period < 0) {
      invokes[i].dead = true;
      std::function<void()> fn = std::move(invokes[i].fn);
      world.SafeCall("repeating call", owner, fn);
    } else {
      invokes[i].nextAt += std::max(invokes[i].period, 1e-4f);
      std::function<void()> fn = invokes[i].fn;
      world.SafeCall("repeating call", owner, fn);
    }
  }
  std::erase_if(invokes, [](const InvokeRecord& r) { return r.dead; });
}

}  // namespace engine
