// Tests for timed routines (StartRoutine, Wait, NextFrame, stopping, ownership, failures) and for
// Invoke / InvokeRepeating, all driven through World::Step.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace {

using namespace engine;
using Frames = std::vector<std::int64_t>;
constexpr float kFrame = 1.0f / 60;

// Sets a flag when the routine frame holding it is destroyed.
struct Guard {
  bool* destroyed;
  explicit Guard(bool* flag) : destroyed(flag) {}
  Guard(const Guard&) = delete;
  ~Guard() { *destroyed = true; }
};

// Owns routines and nothing else.
class Host : public Component {};

// Records frameCount at its start and after each of `waits` waits of the given kind. One wait
// expression in the loop: clang 14 at -O2 crashes splitting a coroutine whose loop picks between
// two kinds of awaiter.
enum class WaitOf { Zero, Frame, Seconds };
template <typename NextWait>
Routine RecordingWith(World* w, Frames* frames, NextWait next, int waits) {
  frames->push_back(w->time.frameCount);
  for (int i = 0; i < waits; ++i) {
    co_await next();
    frames->push_back(w->time.frameCount);
  }
}
Routine Recording(World* w, Frames* frames, WaitOf kind, float seconds, int waits) {
  if (kind == WaitOf::Frame)
    return RecordingWith(
        w, frames, [] { return NextFrame(); }, waits);
  const float s = kind == WaitOf::Zero ? 0.0f : seconds;
  return RecordingWith(
      w, frames, [s] { return Wait(s); }, waits);
}

// Counts its steps forever; the guard tells when its frame is gone.
Routine Forever(int* steps, bool* destroyed) {
  Guard g(destroyed);
  for (;;) {
    ++*steps;
    co_await NextFrame();
  }
}

TEST(RoutineTest, StartingRunsAtOnceToTheFirstWait) {
  World w;
  Host& h = w.CreateObject("h").AddComponent<Host>();
  std::vector<std::string> log;
  h.StartRoutine([](std::vector<std::string>* log) -> Routine {
    log->push_back("before");
    co_await Wait(0);
    log->push_back("after");
  }(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"before"}));
  w.Step(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(h.RunningRoutineCount(), 0) << "a finished routine is no longer running";
}

// However short the wait, a routine resumes in the frame after the one it started or last waited
// in, never in the same frame: checked for each short wait and each place a routine can start.
TEST(RoutineTest, ShortWaitsResumeInTheNextFrame) {
  enum class From { Outside, Update, OtherRoutine, LateUpdate, Invoke };
  struct Starter : Component {
    From from = From::Outside;
    std::function<void(Component&)> start;
    bool done = false;
    void Go() {
      if (done || GetWorld().time.frameCount != 2) return;
      done = true;
      start(*this);
    }
    void Start() override {
      if (from == From::OtherRoutine)
        StartRoutine([](Starter* self) -> Routine {
          for (;;) {
            self->Go();
            co_await NextFrame();
          }
        }(this));
      if (from == From::Invoke) InvokeRepeating([this] { Go(); }, 0, 0.001f);
    }
    void Update() override {
      if (from == From::Update) Go();
    }
    void LateUpdate() override {
      if (from == From::LateUpdate) Go();
    }
  };
  struct WaitCase {
    const char* name;
    WaitOf kind;
    float seconds;
  };
  struct FromCase {
    const char* name;
    From from;
  };
  const WaitCase waits[] = {
      {"Wait(0)", WaitOf::Zero, 0}, {"NextFrame", WaitOf::Frame, 0}, {"Wait(0.01)", WaitOf::Seconds, 0.01f}};
  const FromCase froms[] = {{"outside a frame", From::Outside},
                            {"Update", From::Update},
                            {"another routine's step", From::OtherRoutine},
                            {"LateUpdate", From::LateUpdate},
                            {"a repeating call", From::Invoke}};
  for (const WaitCase& wc : waits)
    for (const FromCase& fc : froms) {
      SCOPED_TRACE(std::string(wc.name) + " started from " + fc.name);
      World w;
      Frames frames;
      Starter& s = w.CreateObject("s").AddComponent<Starter>();
      s.from = fc.from;
      s.start = [&](Component& owner) { owner.StartRoutine(Recording(&w, &frames, wc.kind, wc.seconds, 3)); };
      w.Step(kFrame);
      if (fc.from == From::Outside) {
        w.Step(kFrame);  // frame 2 is over; "outside" means between frames 2 and 3
        s.start(s);
      }
      for (int i = 0; i < 5; ++i) w.Step(kFrame);
      EXPECT_EQ(frames, (Frames{2, 3, 4, 5}));
    }
}

TEST(RoutineTest, SecondWaitsResumeOnTheFirstFrameWithThatMuchTimePassed) {
  struct Case {
    const char* name;
    float seconds;
    int startAfterFrames;  // the routine starts between frames
    Frames expected;
  };
  // At 60 frames a second: half a second is exactly 30 frames; 0.51 s needs a 31st.
  const Case cases[] = {{"0.5 s from time zero", 0.5f, 0, {0, 30, 60}},
                        {"0.5 s after frame 1", 0.5f, 1, {1, 31, 61}},
                        {"0.51 s", 0.51f, 0, {0, 31, 62}},
                        {"one frame's time", kFrame, 0, {0, 1, 2}}};
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    World w;
    Host& h = w.CreateObject("h").AddComponent<Host>();
    Frames frames;
    for (int i = 0; i < tc.startAfterFrames; ++i) w.Step(kFrame);
    h.StartRoutine(Recording(&w, &frames, WaitOf::Seconds, tc.seconds, 2));
    for (int i = 0; i < 70; ++i) w.Step(kFrame);
    EXPECT_EQ(frames, tc.expected);
  }
}

TEST(RoutineTest, StopRoutineAndStopAllRoutinesDestroyTheFramesAtOnce) {
  World w;
  Host& h = w.CreateObject("h").AddComponent<Host>();
  int stepsA = 0, stepsB = 0, stepsC = 0;
  bool goneA = false, goneB = false, goneC = false;
  RoutineHandle a = h.StartRoutine(Forever(&stepsA, &goneA));
  h.StartRoutine(Forever(&stepsB, &goneB));
  Host& other = w.CreateObject("other").AddComponent<Host>();
  other.StartRoutine(Forever(&stepsC, &goneC));
  w.Step(kFrame);
  EXPECT_TRUE(h.IsRoutineRunning(a));
  EXPECT_EQ(h.RunningRoutineCount(), 2);

  h.StopRoutine(a);
  EXPECT_TRUE(goneA);
  EXPECT_FALSE(h.IsRoutineRunning(a));
  h.StopRoutine(a);                // a stale handle is ignored
  h.StopRoutine(RoutineHandle{});  // so is an empty one
  w.Step(kFrame);
  EXPECT_EQ(stepsA, 2);
  EXPECT_EQ(stepsB, 3);

  h.StopAllRoutines();
  EXPECT_TRUE(goneB);
  EXPECT_EQ(h.RunningRoutineCount(), 0);
  w.Step(kFrame);
  EXPECT_EQ(stepsB, 3);
  EXPECT_FALSE(goneC) << "another component's routines go on";
  EXPECT_EQ(stepsC, 4);
  EXPECT_EQ(w.RunningRoutineCount(), 1);
}

TEST(RoutineTest, StopAllRoutinesFromInsideOneOfThemEndsAllOfThem) {
  World w;
  Host& h = w.CreateObject("h").AddComponent<Host>();
  int steps = 0, stepsSelf = 0;
  bool gone = false, goneSelf = false, ranPastStop = false;
  h.StartRoutine(Forever(&steps, &gone));
  h.StartRoutine([](Host* host, int* steps, bool* destroyed, bool* ranPast) -> Routine {
    Guard g(destroyed);
    ++*steps;
    co_await NextFrame();
    ++*steps;
    host->StopAllRoutines();
    co_await NextFrame();  // the routine ends here, once it has suspended
    *ranPast = true;
  }(&h, &stepsSelf, &goneSelf, &ranPastStop));
  h.StartRoutine(Forever(&steps, &gone));  // started after the stopper: stopped before its turn
  for (int i = 0; i < 3; ++i) w.Step(kFrame);
  EXPECT_TRUE(gone);
  EXPECT_TRUE(goneSelf);
  EXPECT_FALSE(ranPastStop);
  EXPECT_EQ(stepsSelf, 2);
  EXPECT_EQ(steps, 2 + 1) << "the first routine stepped in frame 1, the last was stopped before its frame-1 step";
  EXPECT_EQ(h.RunningRoutineCount(), 0);
}

TEST(RoutineTest, DestroyingTheOwnerEndsItsRoutinesButDeactivatingDoesNot) {
  enum class Action { DestroyObject, DestroyComponent, DestroyImmediate, Deactivate, DisableComponent };
  struct Case {
    const char* name;
    Action action;
    bool ends;
  };
  const Case cases[] = {{"Destroy(object)", Action::DestroyObject, true},
                        {"Destroy(component)", Action::DestroyComponent, true},
                        {"DestroyImmediate(component)", Action::DestroyImmediate, true},
                        {"SetActive(false)", Action::Deactivate, false},
                        {"SetEnabled(false)", Action::DisableComponent, false}};
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    World w;
    GameObject& o = w.CreateObject("o");
    Host& h = o.AddComponent<Host>();
    int steps = 0;
    bool gone = false;
    h.StartRoutine(Forever(&steps, &gone));
    w.Step(kFrame);
    switch (tc.action) {
      case Action::DestroyObject: w.Destroy(o); break;
      case Action::DestroyComponent: w.Destroy(h); break;
      case Action::DestroyImmediate: w.DestroyImmediate(h); break;
      case Action::Deactivate: o.SetActive(false); break;
      case Action::DisableComponent: h.SetEnabled(false); break;
    }
    w.Step(kFrame);
    w.Step(kFrame);
    EXPECT_EQ(gone, tc.ends);
    EXPECT_EQ(w.RunningRoutineCount(), tc.ends ? 0 : 1);
    const int expectedSteps = tc.action == Action::DestroyImmediate ? 2 : tc.ends ? 3 : 4;
    EXPECT_EQ(steps, expectedSteps);
  }
}

// A routine object made by one component but started on another belongs to the one it runs on.
TEST(RoutineTest, RoutineBelongsToTheComponentItWasStartedOn) {
  struct Maker : Component {
    static Routine Make(int* steps, bool* destroyed) { return Forever(steps, destroyed); }
  };
  for (bool destroyStarter : {true, false}) {
    SCOPED_TRACE(destroyStarter ? "starter destroyed" : "maker destroyed");
    World w;
    Host& a = w.CreateObject("a").AddComponent<Host>();
    Maker& b = w.CreateObject("b").AddComponent<Maker>();
    int steps = 0;
    bool gone = false;
    a.StartRoutine(b.Make(&steps, &gone));
    EXPECT_EQ(a.RunningRoutineCount(), 1);
    EXPECT_EQ(b.RunningRoutineCount(), 0);
    w.Destroy(destroyStarter ? a.GetGameObject() : b.GetGameObject());
    w.Step(kFrame);
    w.Step(kFrame);
    EXPECT_EQ(gone, destroyStarter);
    EXPECT_EQ(steps, destroyStarter ? 2 : 3);
  }
}

TEST(RoutineTest, ThrowingStepEndsOnlyThatRoutine) {
  World w;
  Host& h = w.CreateObject("h").AddComponent<Host>();
  int steps = 0;
  bool gone = false, goneThrower = false;
  int thrownAfter = 0;
  h.StartRoutine([](int* stepsDone, bool* destroyed) -> Routine {
    Guard g(destroyed);
    ++*stepsDone;
    co_await NextFrame();
    ++*stepsDone;
    throw std::runtime_error("routine failed on purpose");
  }(&thrownAfter, &goneThrower));
  h.StartRoutine(Forever(&steps, &gone));
  const auto failuresBefore = w.FailureCount();
  for (int i = 0; i < 3; ++i) w.Step(kFrame);
  EXPECT_EQ(w.FailureCount(), failuresBefore + 1);
  EXPECT_TRUE(goneThrower);
  EXPECT_EQ(thrownAfter, 2);
  EXPECT_FALSE(gone);
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(h.RunningRoutineCount(), 1);

  // A routine that throws in its very first step fails the same way: StartRoutine itself does not throw.
  RoutineHandle bad = h.StartRoutine([]() -> Routine {
    throw std::out_of_range("first step failed on purpose");
    co_return;
  }());
  EXPECT_EQ(w.FailureCount(), failuresBefore + 2);
  EXPECT_FALSE(h.IsRoutineRunning(bad));
}

// Teardown code that starts a routine (a fade-out, say) must not leave it running without its owner.
TEST(RoutineTest, RoutineStartedWhileBeingDestroyedEndsWithItsOwner) {
  struct Fader : Component {
    int* steps = nullptr;
    bool* gone = nullptr;
    void OnDisable() override { StartRoutine(Forever(steps, gone)); }
    void OnDestroy() override { StartRoutine(Forever(steps, gone)); }
  };
  World w;
  GameObject& o = w.CreateObject("o");
  Fader& f = o.AddComponent<Fader>();
  int steps = 0;
  bool gone = false;
  f.steps = &steps;
  f.gone = &gone;
  w.Destroy(o);
  w.Step(kFrame);
  w.Step(kFrame);
  EXPECT_TRUE(gone);
  EXPECT_EQ(steps, 2) << "each ran its first step only";
  EXPECT_EQ(w.RunningRoutineCount(), 0);
}

TEST(RoutineTest, InvokeAndInvokeRepeatingCallAfterTheirDelays) {
  // Frames of 1/16 s keep game time exact, so the expected frames are unambiguous.
  constexpr float kDt = 0.0625f;
  struct Case {
    const char* name;
    float delay;
    float period;  // < 0: Invoke (once)
    Frames expected;
  };
  const Case cases[] = {{"Invoke once", 0.25f, -1, {4}},
                        {"repeating", 0.25f, 0.125f, {4, 6, 8, 10}},
                        {"repeating from now", 0, 0.25f, {1, 4, 8}},
                        {"period shorter than a frame: once per frame", 0.5f, 0.001f, {8, 9, 10}}};
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    World w;
    Host& h = w.CreateObject("h").AddComponent<Host>();
    Frames calls;
    auto fn = [&] { calls.push_back(w.time.frameCount); };
    if (tc.period < 0)
      h.Invoke(fn, tc.delay);
    else
      h.InvokeRepeating(fn, tc.delay, tc.period);
    for (int i = 0; i < 10; ++i) w.Step(kDt);
    EXPECT_EQ(calls, tc.expected);
  }
}

TEST(RoutineTest, RepeatingCallsRunOnAFreshCopyOfTheirFunction) {
  // A repeating call's own state starts over each time; a one-off call runs once.
  World w;
  Host& h = w.CreateObject("host").AddComponent<Host>();
  std::vector<int> seen;
  h.InvokeRepeating([&seen, n = 0]() mutable { seen.push_back(++n); }, 0, 0.001f);
  int once = 0;
  h.Invoke([&once, n = 0]() mutable { once += ++n; }, 0);
  for (int i = 0; i < 3; ++i) w.Step(kFrame);
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(once, 1);
}

TEST(RoutineTest, CancelInvokesAndDestroyingTheOwnerStopRepeatingCalls) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "owner destroyed" : "CancelInvokes");
    World w;
    GameObject& o = w.CreateObject("h");
    Host& h = o.AddComponent<Host>();
    int calls = 0;
    h.InvokeRepeating([&] { ++calls; }, 0, 0.001f);
    w.Step(kFrame);
    w.Step(kFrame);
    if (destroy)
      w.Destroy(o);
    else
      h.CancelInvokes();
    w.Step(kFrame);
    w.Step(kFrame);
    EXPECT_EQ(calls, destroy ? 3 : 2);
  }
}

}  // namespace
