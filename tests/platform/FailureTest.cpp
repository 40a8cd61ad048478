// Tests for the failure convention: an exception thrown by game code ends only the callback it was
// thrown in, is counted, and is reported through World::failureLog; the frame and the rest go on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace {

using namespace engine;
using Log = std::vector<std::string>;
constexpr float kStep = 0.02f;  // one physics step per frame

class Counter : public Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};
class Missing : public Component {};

// Does something that throws in Update, then marks that it got past it (it never should).
class BadUpdate : public Component {
 public:
  std::function<void(BadUpdate&)> bad;
  int calls = 0;
  bool gotPast = false;
  void Update() override {
    ++calls;
    bad(*this);
    gotPast = true;
  }
};

TEST(FailureTest, ThrowingUpdateEndsOnlyThatCall) {
  struct Case {
    const char* name;
    std::function<void(BadUpdate&)> bad;
    const char* inMessage;  // part of the exception text the log must show
  };
  const Case cases[] = {
      {"plain exception", [](BadUpdate&) { throw std::runtime_error("broken on purpose"); }, "broken on purpose"},
      {"List index out of range",
       [](BadUpdate&) {
         List<int> l{1, 2, 3};
         (void)l[3];
       },
       "index 3"},
      {"List negative index", [](BadUpdate&) { (void)List<int>{1}.At(-1); }, "index -1"},
      {"back() of an empty List", [](BadUpdate&) { (void)List<int>().back(); }, "empty"},
      {"handle to a destroyed object",
       [](BadUpdate& self) {
         GameObject& o = self.GetWorld().CreateObject("gone");
         Ref<GameObject> ref(o);
         self.GetWorld().DestroyImmediate(o);
         (void)ref->name;
       },
       "Valid()"},
      {"missing named child", [](BadUpdate& self) { (void)self.GetGameObject().Child("Wheel"); }, "Wheel"},
      {"missing component", [](BadUpdate& self) { (void)self.GetGameObject().GetComponentChecked<Missing>(); },
       "Missing"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    World w;
    Log messages;
    w.failureLog = [&](const std::string& m) { messages.push_back(m); };
    Counter& before = w.CreateObject("before").AddComponent<Counter>();
    BadUpdate& bad = w.CreateObject("bad").AddComponent<BadUpdate>();
    bad.bad = tc.bad;
    Counter& after = w.CreateObject("after").AddComponent<Counter>();
    for (int i = 0; i < 3; ++i) w.Step(kStep);
    EXPECT_EQ(bad.calls, 3) << "the thrower runs again next frame";
    EXPECT_FALSE(bad.gotPast);
    EXPECT_EQ(before.updates, 3);
    EXPECT_EQ(after.updates, 3) << "the next component's Update runs in the same frame";
    EXPECT_EQ(w.FailureCount(), 3u);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find(tc.inMessage), std::string::npos) << messages[0];
  }
}

// Every hook can fail; the hooks after it still come, in the same order as without the failure.
TEST(FailureTest, AFailingHookDoesNotDerailTheLifecycle) {
  struct Fragile : Component {
    Log* log = nullptr;
    std::string failIn;
    void Hook(const char* hook) {
      log->push_back(hook);
      if (failIn == hook) throw std::runtime_error(std::string(hook) + " failed on purpose");
    }
    void Awake() override { Hook("Awake"); }
    void OnEnable() override { Hook("OnEnable"); }
    void Start() override {
      InvokeRepeating([this] { Hook("Invoke"); }, 0, 0.001f);
      Hook("Start");
    }
    void FixedUpdate() override { Hook("FixedUpdate"); }
    void Update() override { Hook("Update"); }
    void LateUpdate() override { Hook("LateUpdate"); }
    void OnDisable() override { Hook("OnDisable"); }
    void OnDestroy() override { Hook("OnDestroy"); }
    void OnApplicationPause(bool) override { Hook("Pause"); }
  };
  // A scene builder sets the fields before Awake runs.
  auto runIn = [](const std::string& failIn, Log& log, std::uint64_t& failures, bool& destroyed) {
    World w;
    Ref<GameObject> ref;
    w.BuildContent([&](World& world) {
      GameObject& o = world.CreateObject("o");
      Fragile& f = o.AddComponent<Fragile>();
      f.log = &log;
      f.failIn = failIn;
      ref = o;
    });
    for (int i = 0; i < 2; ++i) w.Step(kStep);
    w.SetPaused(true);
    w.SetPaused(false);
    w.Destroy(*ref);
    w.Step(kStep);
    failures = w.FailureCount();
    destroyed = ref == nullptr;
  };
  Log clean;
  std::uint64_t noFailures = 0;
  bool destroyed = false;
  runIn("", clean, noFailures, destroyed);
  ASSERT_EQ(noFailures, 0u);
  for (const char* hook : {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "Invoke", "LateUpdate", "Pause",
                           "OnDisable", "OnDestroy"}) {
    SCOPED_TRACE(hook);
    Log log;
    std::uint64_t failures = 0;
    runIn(hook, log, failures, destroyed);
    EXPECT_EQ(log, clean);
    EXPECT_EQ(failures, static_cast<std::uint64_t>(std::count(clean.begin(), clean.end(), hook)));
    EXPECT_TRUE(destroyed) << "a failing OnDisable/OnDestroy does not keep the object alive";
  }
}

TEST(FailureTest, FailureLogNamesTheHookTheComponentTypeAndTheObject) {
  World w;
  Log messages;
  w.failureLog = [&](const std::string& m) { messages.push_back(m); };
  GameObject& depot = w.CreateObject("depot");
  GameObject& van = w.CreateObject("van", &depot.GetTransform());
  BadUpdate& bad = van.AddComponent<BadUpdate>();
  bad.bad = [](BadUpdate&) { throw std::runtime_error("engine stalled"); };
  w.Step(kStep);
  ASSERT_EQ(messages.size(), 1u);
  const std::string& m = messages[0];
  for (const char* part : {"Update", "BadUpdate", "depot/van", "engine stalled", "frame 1"})
    EXPECT_NE(m.find(part), std::string::npos) << "missing \"" << part << "\" in: " << m;

  // Code outside components reports through SafeCall, with or without an object.
  w.SafeCall("tween completion", nullptr, [] { throw std::out_of_range("tween target gone"); });
  w.SafeCall("button action", &depot, [] { throw std::out_of_range("no such screen"); });
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_NE(messages[1].find("tween completion"), std::string::npos) << messages[1];
  EXPECT_NE(messages[2].find("\"depot\""), std::string::npos) << messages[2];
  EXPECT_EQ(w.FailureCount(), 3u);

  w.failureLog = nullptr;  // no logger: still counted, nothing else
  w.Step(kStep);
  EXPECT_EQ(w.FailureCount(), 4u);
}

// Game code should only throw std exceptions, but anything else must not take the frame down.
TEST(FailureTest, NonStandardExceptionsAreContainedToo) {
  World w;
  BadUpdate& bad = w.CreateObject("bad").AddComponent<BadUpdate>();
  bad.bad = [](BadUpdate&) { throw 42; };
  Counter& after = w.CreateObject("after").AddComponent<Counter>();
  EXPECT_NO_THROW(w.Step(kStep));
  EXPECT_EQ(after.updates, 1);
  EXPECT_EQ(w.FailureCount(), 1u);
}

}  // namespace
