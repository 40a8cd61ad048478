// Tests for the component lifecycle: the order of Awake, OnEnable, Start, the per-frame hooks,
// OnDisable and OnDestroy within and across frames, physics step counts, pause and quit.
// Uses only the engine core (World, GameObject, Component, routines) and MemoryPrefs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/MemoryPrefs.h"

namespace {

using namespace engine;
using Log = std::vector<std::string>;
constexpr float kFrame = 1.0f / 60;

// Writes "<object>.<hook>" into a shared log for every hook it gets.
class Recorder : public Component {
 public:
  explicit Recorder(Log* log) : log(log) {}
  Log* log;
  int setting = 0;          // set by scene builders after AddComponent
  // Starts at -1 so that an Awake that has not run can be told from one that saw the default
  // setting of 0.
  int settingAtAwake = -1;  // what Awake saw
  std::function<void(Recorder&)> onUpdate;

  void Awake() override {
    settingAtAwake = setting;
    Add("Awake");
  }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  void Update() override {
    Add("Update");
    if (onUpdate) onUpdate(*this);
  }
  void FixedUpdate() override { Add("FixedUpdate"); }
  void LateUpdate() override { Add("LateUpdate"); }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }
  // One hook gives two different log names, so a test can see the direction of the change and not
  // just that a call came.
  void OnApplicationPause(bool paused) override { Add(paused ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Add("Quit"); }

  // Derived test components call this too, to log steps that are not hooks, such as a routine step
  // or a repeating call.
  void Add(const std::string& hook) { log->push_back(GetGameObject().name + "." + hook); }
};

// One frame, with a marker in the log so that expected lists show where each frame begins.
void Frame(World& w, Log& log, float dt = 0.02f) {
  // Step raises frameCount, so the marker written before it adds one: a new world's first frame is
  // logged as "frame 1".
  log.push_back("frame " + std::to_string(w.time.frameCount + 1));
  w.Step(dt);
}

// Returns a copy of the log without the entries that end in one of the given hook names; frame
// markers stay. The match is on the suffix, so "LateUpdate" drops "x.LateUpdate" and keeps
// "x.Update", but passing "Update" would drop FixedUpdate and LateUpdate entries as well.
Log Without(const Log& log, const std::vector<std::string>& hooks) {
  Log out;
  for (const auto& e : log) {
    bool drop = false;
    for (const auto& h : hooks)
      drop = drop || (e.size() > h.size() && e.compare(e.size() - h.size(), h.size(), h) == 0);
    if (!drop) out.push_back(e);
  }
  return out;
}

TEST(LifecycleTest, ThreeLevelTreeWakesStartsUpdatesAndDestroysInOrder) {
  World w;
  Log log;
  Ref<GameObject> root;
  w.BuildContent([&](World& world) {
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b", &a.GetTransform());
    GameObject& c = world.CreateObject("c", &b.GetTransform());
    // The setting is assigned after AddComponent has returned. Awake can still see the 7 because
    // waking is held back until the builder function ends.
    for (GameObject* o : {&a, &b, &c}) o->AddComponent<Recorder>(&log).setting = 7;
    root = a;
    EXPECT_TRUE(log.empty()) << "a scene builder's objects must not wake before it returns";
  });
  // Waking goes object by object, parent first: each gets Awake and OnEnable before the next one
  // wakes. Start and the per-frame hooks below go phase by phase over all objects instead.
  const Log woke = {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable"};
  EXPECT_EQ(log, woke);
  EXPECT_EQ(root->GetComponent<Recorder>()->settingAtAwake, 7) << "values set by the builder are seen by Awake";

  log.clear();
  Frame(w, log);  // exactly one physics step
  const Log first = {"frame 1",       "a.Start",       "b.Start",     "c.Start",  "a.FixedUpdate",
                     "b.FixedUpdate", "c.FixedUpdate", "a.Update",    "b.Update", "c.Update",
                     "a.LateUpdate",  "b.LateUpdate",  "c.LateUpdate"};
  EXPECT_EQ(log, first);

  log.clear();
  // Destroy only marks the tree. Frame 2 still runs all its hooks, and teardown follows the last
  // LateUpdate, deepest child first, with each object's OnDisable directly before its OnDestroy.
  w.Destroy(*root);
  Frame(w, log);
  const Log last = {"frame 2",     "a.FixedUpdate", "b.FixedUpdate", "c.FixedUpdate", "a.Update",    "b.Update",
                    "c.Update",    "a.LateUpdate",  "b.LateUpdate",  "c.LateUpdate",  "c.OnDisable", "c.OnDestroy",
                    "b.OnDisable", "b.OnDestroy",   "a.OnDisable",   "a.OnDestroy"};
  EXPECT_EQ(log, last);
  // The Ref reads as null once its object is gone, where a plain pointer would dangle.
  EXPECT_TRUE(root == nullptr);
}

// Where a routine step, a repeating call and destruction fall between the per-frame hooks.
TEST(LifecycleTest, FramePhasesRunInTheDocumentedOrder) {
  World w;
  Log log;
  struct Phases : Recorder {
    using Recorder::Recorder;
    void Start() override {
      Add("Start");
      // With no delay and a period of 1 s, the call comes due once in frame 1 and not again in
      // frame 2, which ends at 0.04 s.
      InvokeRepeating([this] { Add("Invoke"); }, 0, 1);
      // The object is passed as a parameter, not captured. A coroutine copies its parameters into
      // its own frame, but captures live in the lambda object, a temporary that is gone by the
      // time the routine resumes.
      StartRoutine([](Phases* self) -> Routine {
        for (;;) {
          // Waiting comes before logging, so the part that runs inside Start logs nothing and the
          // first "Routine" entry falls in frame 2, after Update.
          co_await NextFrame();
          self->Add("Routine");
        }
      }(this));
    }
  };
  GameObject& o = w.CreateObject("p");
  o.AddComponent<Phases>(&log);
  Frame(w, log);
  w.Destroy(o);
  Frame(w, log);
  const Log expected = {"p.Awake",  "p.OnEnable", "frame 1",      "p.Start",     "p.FixedUpdate",
                        "p.Update", "p.Invoke",   "p.LateUpdate", "frame 2",     "p.FixedUpdate",
                        "p.Update", "p.Routine",  "p.LateUpdate", "p.OnDisable", "p.OnDestroy"};
  EXPECT_EQ(log, expected);
}

TEST(LifecycleTest, AddComponentOnActiveObjectWakesAtOnceAndStartsNextFrame) {
  World w;
  Log log;
  GameObject& o = w.CreateObject("x");
  Recorder& r = o.AddComponent<Recorder>(&log);
  // Outside BuildContent nothing is held back: on an active object both hooks have run by the time
  // AddComponent returns, while Start waits for the next frame.
  EXPECT_EQ(log, (Log{"x.Awake", "x.OnEnable"}));
  EXPECT_FALSE(r.HasStarted());
  for (int i = 0; i < 3; ++i) Frame(w, log, kFrame);
  // The FixedUpdate entries here are placeholders. Both lists are filtered before they are
  // compared, so what counts is the order of the other hooks and the single Start.
  const Log expected = {"x.Awake",      "x.OnEnable",   "frame 1",       "x.Start",       "x.FixedUpdate",
                        "x.Update",     "x.LateUpdate", "frame 2",       "x.FixedUpdate", "x.Update",
                        "x.LateUpdate", "frame 3",      "x.FixedUpdate", "x.Update",      "x.LateUpdate"};
  // 1/60 s frames: the first physics step falls in frame 2 (0.033 s), not in frame 1.
  EXPECT_EQ(Without(log, {"FixedUpdate"}), Without(expected, {"FixedUpdate"}));
  EXPECT_TRUE(r.HasStarted());
}

TEST(LifecycleTest, InactiveObjectDefersAwakeUntilItBecomesActive) {
  struct Case {
    const char* name;
    bool parentInactive;  // else the object itself is inactive
  };
  for (const Case& tc : {Case{"self inactive", false}, Case{"parent inactive", true}}) {
    SCOPED_TRACE(tc.name);
    World w;
    Log log;
    GameObject& parent = w.CreateObject("p");
    GameObject& o = w.CreateObject("x", &parent.GetTransform());
    GameObject& switched = tc.parentInactive ? parent : o;
    // Must come before AddComponent, which would otherwise wake the component at once.
    switched.SetActive(false);
    Recorder& r = o.AddComponent<Recorder>(&log);
    Frame(w, log);
    Frame(w, log);
    // Two frames pass with only the markers logged, so being inactive holds back Awake too, unlike
    // a disabled component, which does wake.
    EXPECT_EQ(log, (Log{"frame 1", "frame 2"}));
    EXPECT_FALSE(r.IsActiveAndEnabled());

    log.clear();
    switched.SetActive(true);
    // SetActive wakes the component inside the call, before any frame runs. The log is the same
    // whether the object itself or its parent was switched.
    EXPECT_EQ(log, (Log{"x.Awake", "x.OnEnable"}));
    Frame(w, log);
    EXPECT_EQ(log, (Log{"x.Awake", "x.OnEnable", "frame 3", "x.Start", "x.FixedUpdate", "x.Update", "x.LateUpdate"}));
  }
}

// A component made during any phase of frame N gets no per-frame hook in frame N; Start and the
// first Update come in frame N+1, Start first, and Start comes only once.
TEST(LifecycleTest, ComponentMadeDuringAFrameWaitsForTheNextFrame) {
  enum class When { Update, FixedUpdate, LateUpdate, Routine, Invoke };
  struct Case {
    const char* name;
    When when;
  };
  struct Spawner : Component {
    Log* log = nullptr;
    When when = When::Update;
    bool done = false;
    void Spawn() {
      // Waits for frame 2, when the spawner has started and its routine or repeating call is
      // already running. The done flag keeps it to one new object even if the chosen phase runs
      // several times in a frame.
      if (done || GetWorld().time.frameCount != 2) return;
      done = true;
      GetWorld().CreateObject("new").AddComponent<Recorder>(log);
    }
    void Start() override {
      if (when == When::Routine)
        StartRoutine([](Spawner* self) -> Routine {
          for (;;) {
            self->Spawn();
            co_await NextFrame();
          }
        }(this));
      // The period is far shorter than the 0.02 s frame, so a call is sure to be due in frame 2.
      if (when == When::Invoke) InvokeRepeating([this] { Spawn(); }, 0, 0.001f);
    }
    void Update() override {
      if (when == When::Update) Spawn();
    }
    void FixedUpdate() override {
      if (when == When::FixedUpdate) Spawn();
    }
    void LateUpdate() override {
      if (when == When::LateUpdate) Spawn();
    }
  };
  const Case cases[] = {{"Update", When::Update},
                        {"FixedUpdate", When::FixedUpdate},
                        {"LateUpdate", When::LateUpdate},
                        {"routine step", When::Routine},
                        {"repeating call", When::Invoke}};
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    World w;
    Log log;
    Spawner& s = w.CreateObject("spawner").AddComponent<Spawner>();
    // Set after AddComponent, which is early enough: Awake is not overridden, and Start, the first
    // hook to read these fields, runs in frame 1.
    s.log = &log;
    s.when = tc.when;
    for (int i = 0; i < 4; ++i) Frame(w, log);
    // One list serves all five phases. The FixedUpdate case is the strictest: the object appears
    // before frame 2's Update and LateUpdate have run, yet gets neither.
    const Log expected = {"frame 1",         "frame 2",         "new.Awake",     "new.OnEnable",   "frame 3",
                          "new.Start",       "new.FixedUpdate", "new.Update",    "new.LateUpdate", "frame 4",
                          "new.FixedUpdate", "new.Update",      "new.LateUpdate"};
    EXPECT_EQ(log, expected);
  }
}

TEST(LifecycleTest, DisabledComponentGetsNoUpdateAndStartsWhenFirstEnabled) {
  World w;
  Log log;
  Recorder* r = nullptr;
  w.BuildContent([&](World& world) {
    r = &world.CreateObject("x").AddComponent<Recorder>(&log);
    // Disabled before the builder returns, so the component is already off when it wakes and gets
    // Awake without OnEnable.
    r->SetEnabled(false);
  });
  EXPECT_EQ(log, (Log{"x.Awake"})) << "a disabled component still wakes, but is not enabled";
  Frame(w, log);
  Frame(w, log);
  EXPECT_FALSE(r->HasStarted());

  // OnEnable runs inside this call and is logged ahead of the "frame 3" marker; the Start that was
  // held back comes within that frame.
  r->SetEnabled(true);
  Frame(w, log);
  r->SetEnabled(false);
  Frame(w, log);
  r->SetEnabled(true);
  Frame(w, log);
  // Frame 4 has no hooks because the component is off, and frame 5 has no Start because it already
  // ran in frame 3.
  const Log expected = {"x.Awake",       "frame 1",       "frame 2",      "x.OnEnable",  "frame 3", "x.Start",
                        "x.FixedUpdate", "x.Update",      "x.LateUpdate", "x.OnDisable", "frame 4", "x.OnEnable",
                        "frame 5",       "x.FixedUpdate", "x.Update",     "x.LateUpdate"};
  EXPECT_EQ(log, expected);
}

TEST(LifecycleTest, EnabledThenDisabledBeforeItsStartWaitsForTheNextEnable) {
  World w;
  Log log;
  GameObject& o = w.CreateObject("x");
  Recorder& r = o.AddComponent<Recorder>(&log);
  // Switches the object off between OnEnable and Start, so the pending Start must be dropped for
  // frame 1 and taken up again after the next OnEnable.
  o.SetActive(false);
  Frame(w, log);
  EXPECT_FALSE(r.HasStarted());
  o.SetActive(true);
  Frame(w, log);
  EXPECT_EQ(Without(log, {"FixedUpdate", "LateUpdate"}),
            (Log{"x.Awake", "x.OnEnable", "x.OnDisable", "frame 1", "x.OnEnable", "frame 2", "x.Start", "x.Update"}));
}

TEST(LifecycleTest, ParentSetActiveTogglesChildrenButNotTheirOwnInactiveChildren) {
  World w;
  Log log;
  GameObject *p = nullptr, *c = nullptr, *off = nullptr;
  w.BuildContent([&](World& world) {
    p = &world.CreateObject("p");
    c = &world.CreateObject("c", &p->GetTransform());
    off = &world.CreateObject("off", &p->GetTransform());
    off->SetActive(false);
    // The recorder on "off" is added while its object is inactive, so it has not been awake at all
    // until the last step of this test.
    for (GameObject* o : {p, c, off}) o->AddComponent<Recorder>(&log);
  });
  Frame(w, log);
  log.clear();

  p->SetActive(false);
  EXPECT_FALSE(c->IsActiveInHierarchy());
  // The child's own flag stays true while its parent is off. That is how switching the parent back
  // on can tell "c", which returns, from "off", which does not.
  EXPECT_TRUE(c->IsActiveSelf());
  Frame(w, log);
  p->SetActive(true);
  Frame(w, log);
  // Switching off goes parent first, just like switching on; destroying a tree goes child first.
  const Log expected = {"p.OnDisable",   "c.OnDisable",   "frame 2",  "p.OnEnable", "c.OnEnable",   "frame 3",
                        "p.FixedUpdate", "c.FixedUpdate", "p.Update", "c.Update",   "p.LateUpdate", "c.LateUpdate"};
  EXPECT_EQ(log, expected) << "no second Start, and the inactive child stays asleep";

  log.clear();
  off->SetActive(true);
  EXPECT_EQ(log, (Log{"off.Awake", "off.OnEnable"}));
}

// Components enabled during a Start are started in the same phase, so they also get that frame's Update.
TEST(LifecycleTest, ComponentEnabledDuringStartStartsInTheSamePhase) {
  World w;
  Log log;
  struct Maker : Recorder {
    using Recorder::Recorder;
    void Start() override {
      Add("Start");
      // The new recorder wakes inside this call, while the Start phase is still going on. The
      // phase must therefore pick up components added during it, which the later phases of a frame
      // leave for the next one.
      GetWorld().CreateObject("made").AddComponent<Recorder>(log);
    }
  };
  w.CreateObject("maker").AddComponent<Maker>(&log);
  // Drops the maker's own Awake and OnEnable, logged when it was added.
  log.clear();
  Frame(w, log);
  EXPECT_EQ(Without(log, {"FixedUpdate", "LateUpdate"}), (Log{"frame 1", "maker.Start", "made.Awake", "made.OnEnable",
                                                              "made.Start", "maker.Update", "made.Update"}));
}

// Callbacks that add components while the engine walks an object's component list.
TEST(LifecycleTest, AddingComponentsFromTeardownCallbacksIsSafe) {
  struct Plain : Component {};
  struct Spawny : Component {
    int added = 0;
    void Add() {
      // Enough to make the component vector reallocate under any iteration.
      for (int i = 0; i < 20; ++i) GetGameObject().AddComponent<Plain>();
      added += 20;
    }
    void OnDisable() override { Add(); }
    void OnDestroy() override { Add(); }
  };
  World w;
  GameObject& o = w.CreateObject("o");
  // The reference is used again after the list has grown by twenty, so a component must keep its
  // address when others are added to its object.
  Spawny& s = o.AddComponent<Spawny>();
  o.AddComponent<Plain>();
  Ref<GameObject> ref(o);
  o.SetActive(false);
  // Exactly 20 means OnDisable ran once and OnDestroy did not run.
  EXPECT_EQ(s.added, 20);
  o.SetActive(true);
  // The object is active again, so teardown calls both OnDisable and OnDestroy, and each adds
  // twenty more components to an object that is being destroyed.
  w.Destroy(o);
  w.Step(kFrame);
  EXPECT_TRUE(ref == nullptr);
}

TEST(LifecycleTest, PhysicsStepsFollowGameTime) {
  struct Counter : Component {
    int steps = 0;
    bool sawFixedDelta = true;
    void FixedUpdate() override {
      ++steps;
      const TimeState& t = GetWorld().time;
      // The flag is and-ed with its old value, so one step with a wrong time stays visible to the
      // end. During a physics step deltaTime must read as the fixed step, not the frame's.
      sawFixedDelta = sawFixedDelta && t.inFixedStep && t.deltaTime == t.fixedDeltaTime;
    }
  };
  struct Case {
    float dt;
    int frames;
    int steps;
  };
  // Steps are the total game time over 0.02 s: 60 frames of 1/60 s make 1 s and 50 steps, and one
  // frame of 0.1 s catches up with 5. Three frames of 0.005 s reach 0.015 s and give none; the
  // fourth reaches 0.02 s and gives one. Totals that land right on a step must not lose it to
  // float rounding.
  const Case cases[] = {{1.0f / 60, 60, 50}, {0.1f, 1, 5}, {0.02f, 10, 10}, {0.005f, 3, 0}, {0.005f, 4, 1}, {0, 5, 0}};
  for (const Case& tc : cases) {
    SCOPED_TRACE("dt " + std::to_string(tc.dt) + " x" + std::to_string(tc.frames));
    World w;
    Counter& c = w.CreateObject("c").AddComponent<Counter>();
    for (int i = 0; i < tc.frames; ++i) w.Step(tc.dt);
    EXPECT_EQ(c.steps, tc.steps);
    EXPECT_TRUE(c.sawFixedDelta);
    EXPECT_NEAR(w.time.fixedTime, 0.02 * tc.steps, 1e-6);
    EXPECT_FLOAT_EQ(w.time.deltaTime, tc.dt) << "the frame step is back after the physics steps";
    EXPECT_FALSE(w.time.inFixedStep);
  }
}

TEST(LifecycleTest, PauseAndQuitReachAwakeComponentsAndQuitSavesPrefs) {
  // Declared before the world, so it is destroyed after it; the world is given just a pointer to
  // it.
  MemoryPrefs prefs;
  WorldConfig cfg;
  cfg.prefs = &prefs;
  World w(cfg);
  Log log;
  struct Saver : Component {
    // Writes during the quit callback itself. The value must be stored and nothing left pending
    // afterwards, so Quit has to flush after the callbacks, not before.
    void OnApplicationQuit() override { GetWorld().prefs().SetInt("quitCount", 1); }
  };
  GameObject& a = w.CreateObject("a");
  a.AddComponent<Recorder>(&log);
  a.AddComponent<Saver>();
  GameObject& asleep = w.CreateObject("asleep");
  asleep.SetActive(false);
  asleep.AddComponent<Recorder>(&log);
  // A template's components do not wake, so this recorder, like the one on the inactive object,
  // must log neither pause nor quit.
  w.CreateTemplate("template").AddComponent<Recorder>(&log);
  Frame(w, log);
  log.clear();

  w.SetPaused(true);
  EXPECT_TRUE(w.IsPaused());
  w.Step(kFrame);
  EXPECT_EQ(w.time.frameCount, 1) << "a paused world does not run frames";
  w.SetPaused(true);  // no change, no second callback
  w.SetPaused(false);
  w.Quit();
  // Three entries cover four calls: the repeated SetPaused(true) adds none.
  EXPECT_EQ(log, (Log{"a.Pause", "a.Resume", "a.Quit"}));
  EXPECT_TRUE(w.HasQuit());
  EXPECT_EQ(prefs.GetInt("quitCount"), 1);
  EXPECT_EQ(prefs.PendingCount(), 0u) << "Quit flushes the preferences store";
  w.Step(kFrame);
  EXPECT_EQ(w.time.frameCount, 1) << "nothing runs after Quit";
}

TEST(LifecycleTest, CurrentWorldIsTheOneRunning) {
  World a;
  EXPECT_EQ(&World::Current(), &a);
  {
    World b;
    EXPECT_EQ(&World::Current(), &b) << "a new world is the current one";
    a.Step(kFrame);
    EXPECT_EQ(&World::Current(), &a) << "a frame makes its world current";
  }
  // World b was destroyed while a was current, so its destructor must clear the current world only
  // if that is b itself.
  EXPECT_EQ(World::CurrentOrNull(), &a) << "destroying another world leaves the running one current";
}

// Classes overriding different sets of per-frame hooks; each call is logged as "<object>.<hook>".
class OnlyUpdate : public Component {
 public:
  Log* log = nullptr;
  void Update() override { log->push_back(GetGameObject().name + ".Update"); }
};
class OnlyFixed : public Component {
 public:
  Log* log = nullptr;
  void FixedUpdate() override { log->push_back(GetGameObject().name + ".FixedUpdate"); }
};
class UpdateAndLate : public Component {
 public:
  Log* log = nullptr;
  void Update() override { log->push_back(GetGameObject().name + ".Update"); }
  void LateUpdate() override { log->push_back(GetGameObject().name + ".LateUpdate"); }
};
// Gives the random scene components for which no call may appear in the log.
class NoHooks : public Component {};

// The frame walks only the components whose class overrides a hook; it must call exactly what a
// walk over every component of every object would, in creation order: here on a fixed-seed random
// scene whose components are disabled, re-enabled, destroyed and added between frames.
TEST(LifecycleTest, FrameCallsTheHooksAWalkOverEveryComponentWould) {
  World w;
  Log log;
  // The standard fixes the output of mt19937 for a given seed, and the draws use plain remainders
  // instead of library distributions, so the scene is the same on every platform.
  std::mt19937 rng(7u);
  struct Made {
    // Turns null when the component is destroyed, so its entry can stay in the list and be
    // skipped.
    Ref<Component> c;
    int hooks;  // 1 Update, 2 FixedUpdate, 4 LateUpdate
  };
  // Entries are only appended, never removed or sorted; the expected order below rests on that.
  std::vector<Made> made;  // creation order
  int objects = 0;
  const auto add = [&](GameObject& o) {
    switch (rng() % 4) {
      case 0: {
        auto& c = o.AddComponent<OnlyUpdate>();
        c.log = &log;
        made.push_back({Ref<Component>(&c), 1});
        break;
      }
      case 1: {
        auto& c = o.AddComponent<OnlyFixed>();
        c.log = &log;
        made.push_back({Ref<Component>(&c), 2});
        break;
      }
      case 2: {
        auto& c = o.AddComponent<UpdateAndLate>();
        c.log = &log;
        made.push_back({Ref<Component>(&c), 1 | 4});
        break;
      }
      default: made.push_back({Ref<Component>(&o.AddComponent<NoHooks>()), 0}); break;
    }
  };
  const auto newObject = [&] {
    GameObject& o = w.CreateObject("O" + std::to_string(objects++));
    const int count = 1 + static_cast<int>(rng() % 3);
    for (int k = 0; k < count; ++k) add(o);
  };
  for (int i = 0; i < 30; ++i) newObject();
  w.Step(0.02f);  // everything starts
  for (int frame = 0; frame < 60; ++frame) {
    // Changes between frames: a component disabled or enabled, one destroyed, an object added.
    for (int k = 0; k < 3; ++k) {
      // The pick may be a destroyed component, which is skipped, or the same one twice, which puts
      // it back as it was.
      Component* c = made[rng() % made.size()].c.Get();
      if (c) c->SetEnabled(!c->IsEnabled());
    }
    // Removes the component right away instead of at the end of a frame, so the walk below already
    // finds it gone.
    if (Component* c = made[rng() % made.size()].c.Get()) w.DestroyImmediate(*c);
    if (rng() % 3 == 0) newObject();
    // After this step every enabled component has started, so the walk below need not check for
    // that. What the step itself logs is cleared before the compared one.
    w.Step(0.0f);  // starts what was added, calls no FixedUpdate (no physics step is due)
    // The walk over every component: started ones only (those made before this frame's Start
    // phase have started by now), enabled and alive, in creation order.
    Log expected;
    // Phases form the outer loop and creation order the inner one: every FixedUpdate comes before
    // the first Update. Objects are not deactivated in this test, so checking the component's own
    // enabled flag is enough.
    for (const char* hook : {"FixedUpdate", "Update", "LateUpdate"}) {
      const int bit = std::string(hook) == "Update" ? 1 : std::string(hook) == "FixedUpdate" ? 2 : 4;
      for (const Made& m : made) {
        const Component* c = m.c.Get();
        if (c && c->IsEnabled() && (m.hooks & bit)) expected.push_back(c->GetGameObject().name + "." + hook);
      }
    }
    log.clear();
    w.Step(0.02f);  // one physics step, then the frame's updates
    // Stops at the first frame that differs, since the scene carries over and later frames would
    // mostly repeat the same difference.
    ASSERT_EQ(log, expected) << "frame " << frame;
  }
}

}  // namespace
