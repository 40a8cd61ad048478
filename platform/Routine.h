// Timed routines: C++20 coroutines that wait game time or one frame between their steps.
// A Routine is lazy: nothing runs until a component starts it (Component::StartRoutine), which
// runs it at once up to its first wait. The owner component owns it; destroying the owner ends it.
//
//   Routine Blink(Ref<GameObject> lamp) {
//     for (int i = 0; i < 3; ++i) { lamp->SetActive(false); co_await Wait(0.2f); lamp->SetActive(true); co_await
//     NextFrame(); }
//   }
//   StartRoutine(Blink(lamp));
//
// Member-function routines capture `this`; that is safe because a routine never outlives its owner.
// Arguments are copied into the coroutine frame: pass handles (Ref<T>) and values, never references.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "platform/Coroutine.h"

namespace engine {

enum class WaitKind : std::uint8_t { None, Seconds, Frame };

class Routine {
 public:
  struct promise_type {
    WaitKind waitKind = WaitKind::None;
    float waitSeconds = 0;
    std::exception_ptr failure;

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle = std::exchange(o.handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Empty() const { return !handle; }
  // Hands the coroutine frame over to the scheduler.
  Handle Release() { return std::exchange(handle, {}); }

 private:
  explicit Routine(Handle h) : handle(h) {}
  void Reset() {
    if (handle) handle.destroy();
    handle = {};
  }
  Handle handle;
};

// co_await Wait(s): resume on the first frame at which s seconds of game time have passed since
// the wait began, and never before the next frame (so Wait(0) means "next frame").
struct Wait {
  float seconds;
  explicit Wait(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().waitKind = WaitKind::Seconds;
    h.promise().waitSeconds = seconds;
  }
  void await_resume() const noexcept {}
};

// co_await NextFrame(): resume in the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().waitKind = WaitKind::Frame; }
  void await_resume() const noexcept {}
};

// Identifies one started routine, for stopping it; stale handles are ignored.
struct RoutineHandle {
  std::uint64_t id = 0;
  bool IsNull() const { return id == 0; }
  friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.id == b.id; }
};

}  // namespace engine
