// Tests for trigger volumes: BoxCollider, SphereCollider and the TriggerSystem's enter / stay / exit
// reports, driven through World::Step (one physics step per 0.02 s frame).
#include "platform/TriggerSystem.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/BoxCollider.h"
#include "platform/Engine.h"
#include "platform/MathUtil.h"
#include "platform/SphereCollider.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;  // exactly one physics step per frame

struct Call {
  char kind;  // 'E'nter, 'S'tay, e'X'it
  std::string self;
  std::string other;
  const Collider* otherCollider;
  int selfIndex;
  int otherIndex;
};

// Writes every trigger callback its object gets into a shared log.
class Recorder : public Component {
 public:
  std::vector<Call>* log = nullptr;
  std::string label;  // tells several recorders on one object apart
  int index = -1;
  void OnTriggerEnter(Collider& o) override { Add('E', o); }
  void OnTriggerStay(Collider& o) override { Add('S', o); }
  void OnTriggerExit(Collider& o) override { Add('X', o); }

 private:
  void Add(char kind, Collider& o) {
    const Recorder* r = o.GetGameObject().GetComponent<Recorder>();
    log->push_back({kind, GetGameObject().name + label, o.GetGameObject().name, &o, index, r ? r->index : -1});
  }
};

class Thrower : public Component {
 public:
  void OnTriggerEnter(Collider&) override { throw std::runtime_error("trigger callback failed on purpose"); }
};

enum class Shape { Box, Sphere };

// A collider on a new object at `pos`; `extent` is the box size (all axes) or the sphere radius.
Collider& AddCollider(GameObject& o, Shape shape, float extent, bool trigger) {
  Collider* c;
  if (shape == Shape::Box) {
    auto& b = o.AddComponent<BoxCollider>();
    b.size = glm::vec3(extent);
    c = &b;
  } else {
    auto& s = o.AddComponent<SphereCollider>();
    s.radius = extent;
    c = &s;
  }
  c->isTrigger = trigger;
  return *c;
}

GameObject& MakeBody(World& w, std::vector<Call>& log, const std::string& name, glm::vec3 pos, Shape shape,
                     float extent, bool trigger, Transform* parent = nullptr) {
  GameObject& o = w.CreateObject(name, parent);
  o.GetTransform().SetPosition(pos);
  AddCollider(o, shape, extent, trigger);
  o.AddComponent<Recorder>().log = &log;
  return o;
}

// The kinds of calls `self` received, one character per step ('.' when none).
char KindFor(const std::vector<Call>& log, const std::string& self) {
  for (const Call& c : log)
    if (c.self == self) return c.kind;
  return '.';
}

std::string Kinds(const std::vector<Call>& log) {
  std::string s;
  for (const Call& c : log) s += c.self + ":" + c.kind + ":" + c.other + " ";
  return s;
}

TEST(TriggerTest, EnterStayExitSequences) {
  struct Case {
    const char* what;
    Shape zoneShape;
    float zoneExtent;
    bool zoneTrigger;
    Shape moverShape;
    float moverExtent;
    bool moverTrigger;
    glm::vec3 zoneScale;
    glm::vec3 zoneCenter;
    float moverZ;
    const char* expected;  // per step, for both sides; the mover goes from x = -3 to 3 in steps of 0.5
  };
  const glm::vec3 one(1), none(0);
  const std::vector<Case> cases = {
      {"trigger box, sphere passes", Shape::Box, 2, true, Shape::Sphere, 0.5f, false, one, none, 0, "...ESSSSSSX.."},
      {"trigger sphere, box passes", Shape::Sphere, 1, true, Shape::Box, 1, false, one, none, 0, "...ESSSSSSX.."},
      {"moving trigger, plain box", Shape::Box, 2, false, Shape::Sphere, 0.5f, true, one, none, 0, "...ESSSSSSX.."},
      {"two trigger spheres", Shape::Sphere, 1, true, Shape::Sphere, 0.5f, true, one, none, 0, "...ESSSSSSX.."},
      {"two trigger boxes", Shape::Box, 2, true, Shape::Box, 1, true, one, none, 0, "...ESSSSSSX.."},
      {"two plain colliders never report", Shape::Box, 2, false, Shape::Sphere, 0.5f, false, one, none, 0,
       "............."},
      {"passing beside the zone", Shape::Box, 2, true, Shape::Sphere, 0.5f, false, one, none, 1.6f, "............."},
      {"zone scaled by two", Shape::Box, 1, true, Shape::Sphere, 0.5f, false, glm::vec3(2), none, 0, "...ESSSSSSX.."},
      {"sphere zone, largest scale axis",
       Shape::Sphere,
       0.5f,
       true,
       Shape::Sphere,
       0.5f,
       false,
       {1, 2, 0.5f},
       none,
       0,
       "...ESSSSSSX.."},
      {"zone center offset", Shape::Box, 2, true, Shape::Sphere, 0.5f, false, one, {1, 0, 0}, 0, ".....ESSSSSSX"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    World w;
    std::vector<Call> log;
    GameObject& zone = MakeBody(w, log, "Zone", {0, 0, 0}, k.zoneShape, k.zoneExtent, k.zoneTrigger);
    zone.GetTransform().SetLocalScale(k.zoneScale);
    zone.GetComponent<Collider>()->center = k.zoneCenter;
    GameObject& mover = MakeBody(w, log, "Mover", {-3, 0, k.moverZ}, k.moverShape, k.moverExtent, k.moverTrigger);
    std::string zoneSeen, moverSeen;
    for (int i = 0; i <= 12; ++i) {
      mover.GetTransform().SetPosition({-3 + 0.5f * static_cast<float>(i), 0, k.moverZ});
      log.clear();
      w.Step(kStep);
      ASSERT_LE(log.size(), 2u) << Kinds(log);
      zoneSeen += KindFor(log, "Zone");
      moverSeen += KindFor(log, "Mover");
    }
    EXPECT_EQ(zoneSeen, k.expected);
    EXPECT_EQ(moverSeen, k.expected);
    EXPECT_EQ(w.FailureCount(), 0u);
  }
}

TEST(TriggerTest, BothSidesGetTheOtherColliderInComponentOrder) {
  World w;
  std::vector<Call> log;
  GameObject& parent = w.CreateObject("Parent");
  parent.AddComponent<Recorder>().log = &log;
  GameObject& zone = MakeBody(w, log, "Zone", {0, 0, 0}, Shape::Box, 2, true, &parent.GetTransform());
  zone.AddComponent<Thrower>();
  auto& second = zone.AddComponent<Recorder>();
  second.log = &log;
  second.label = "/second";
  auto& off = zone.AddComponent<Recorder>();
  off.log = &log;
  off.label = "/off";
  off.SetEnabled(false);
  GameObject& mover = MakeBody(w, log, "Mover", {0.5f, 0, 0}, Shape::Sphere, 0.5f, false);

  w.Step(kStep);
  ASSERT_EQ(log.size(), 3u) << Kinds(log);
  EXPECT_EQ(log[0].self, "Zone");
  EXPECT_EQ(log[0].otherCollider, mover.GetComponent<Collider>());
  EXPECT_EQ(log[1].self, "Zone/second");  // the throw before it ended only its own call
  EXPECT_EQ(log[1].otherCollider, mover.GetComponent<Collider>());
  EXPECT_EQ(log[2].self, "Mover");
  EXPECT_EQ(log[2].otherCollider, zone.GetComponent<Collider>());
  EXPECT_EQ(w.FailureCount(), 1u);
  EXPECT_EQ(w.GetSystem<TriggerSystem>().PairCount(), 1);
}

TEST(TriggerTest, SideThatLeavesIsDroppedWithoutExitAndEntersAgain) {
  struct Case {
    const char* what;
    void (*leave)(GameObject& zone, GameObject& mover, bool leaving);
  };
  const std::vector<Case> cases = {
      {"mover collider disabled",
       [](GameObject&, GameObject& m, bool leaving) { m.GetComponent<Collider>()->SetEnabled(!leaving); }},
      {"zone collider disabled",
       [](GameObject& z, GameObject&, bool leaving) { z.GetComponent<Collider>()->SetEnabled(!leaving); }},
      {"mover object deactivated", [](GameObject&, GameObject& m, bool leaving) { m.SetActive(!leaving); }},
      {"zone's parent deactivated",
       [](GameObject& z, GameObject&, bool leaving) {
         z.GetTransform().GetParent()->GetGameObject().SetActive(!leaving);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    World w;
    std::vector<Call> log;
    GameObject& holder = w.CreateObject("Holder");
    GameObject& zone = MakeBody(w, log, "Zone", {0, 0, 0}, Shape::Box, 2, true, &holder.GetTransform());
    GameObject& mover = MakeBody(w, log, "Mover", {0.2f, 0, 0}, Shape::Sphere, 0.5f, false);
    std::string zoneSeen, moverSeen;
    auto step = [&] {
      // The mover keeps shuffling about inside the zone, so its side is tested every step.
      mover.GetTransform().SetPosition(mover.GetTransform().GetPosition() + glm::vec3(0.01f, 0, 0));
      log.clear();
      w.Step(kStep);
      zoneSeen += KindFor(log, "Zone");
      moverSeen += KindFor(log, "Mover");
    };
    step();
    k.leave(zone, mover, true);
    step();
    EXPECT_EQ(w.GetSystem<TriggerSystem>().PairCount(), 0);
    step();
    k.leave(zone, mover, false);
    step();
    step();
    EXPECT_EQ(zoneSeen, "E..ES");
    EXPECT_EQ(moverSeen, "E..ES");
  }
}

TEST(TriggerTest, DestroyedInsideGivesNoExit) {
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
    World w;
    std::vector<Call> log;
    MakeBody(w, log, "Zone", {0, 0, 0}, Shape::Box, 2, true);
    GameObject& mover = MakeBody(w, log, "Mover", {0, 0, 0}, Shape::Sphere, 0.5f, false);
    std::string zoneSeen;
    for (int i = 0; i < 4; ++i) {
      if (i == 1) {
        if (immediate)
          w.DestroyImmediate(mover);
        else
          w.Destroy(mover);  // still there for this frame's physics step
      }
      log.clear();
      w.Step(kStep);
      zoneSeen += KindFor(log, "Zone");
    }
    EXPECT_EQ(zoneSeen, immediate ? "E..." : "ES..");
    EXPECT_EQ(w.GetSystem<TriggerSystem>().PairCount(), 0);
    EXPECT_EQ(w.FailureCount(), 0u);
  }
}

// Takes whatever touches its object out of the game, the way a pickup zone would.
class Collector : public Component {
 public:
  int mode = 0;  // 0: Destroy, 1: DestroyImmediate, 2: SetActive(false)
  void OnTriggerEnter(Collider& other) override {
    GameObject& o = other.GetGameObject();
    if (mode == 0) GetWorld().Destroy(o);
    if (mode == 1) GetWorld().DestroyImmediate(o);
    if (mode == 2) o.SetActive(false);
  }
};

TEST(TriggerTest, CallbackThatRemovesTheOtherObject) {
  struct Case {
    const char* what;
    int mode;
    std::vector<std::string> firstStep;  // self:kind:other
  };
  const std::vector<Case> cases = {
      // Destroy waits for the end of the frame, so everything of this step still happens.
      {"Destroy", 0, {"Zone1:E:Package", "Package:E:Zone1", "Zone2:E:Package", "Package:E:Zone2"}},
      // Gone at once: the package's side and its other pair are skipped.
      {"DestroyImmediate", 1, {"Zone1:E:Package"}},
      // Inactive: its own components hear nothing more; the collider still exists for this step.
      {"SetActive(false)", 2, {"Zone1:E:Package", "Zone2:E:Package"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    World w;
    std::vector<Call> log;
    GameObject& zone1 = MakeBody(w, log, "Zone1", {-1.2f, 0, 0}, Shape::Box, 2, true);
    zone1.AddComponent<Collector>().mode = k.mode;
    MakeBody(w, log, "Zone2", {1.2f, 0, 0}, Shape::Box, 2, true);
    MakeBody(w, log, "Package", {0, 0, 0}, Shape::Sphere, 0.5f, false);
    w.Step(kStep);
    std::vector<std::string> seen;
    for (const Call& c : log) seen.push_back(c.self + ":" + c.kind + ":" + c.other);
    EXPECT_EQ(seen, k.firstStep);
    log.clear();
    w.Step(kStep);
    w.Step(kStep);
    EXPECT_TRUE(log.empty()) << Kinds(log);
    EXPECT_EQ(w.GetSystem<TriggerSystem>().PairCount(), 0);
    EXPECT_EQ(w.FailureCount(), 0u);
  }
}

// A box of the game's own that wants to hear of what touches it.
class TouchBox : public BoxCollider {
 public:
  std::vector<Call>* log = nullptr;
  void OnTriggerEnter(Collider& o) override {
    log->push_back({'E', GetGameObject().name + "/box", o.GetGameObject().name, &o, -1, -1});
  }
};

// On its first Enter, changes the object it is on.
class Meddler : public Component {
 public:
  enum class Mode { None, RemoveNext, DisableNext, AddRecorder, RemoveOwnCollider, RemoveOther };
  Mode mode = Mode::None;
  std::vector<Call>* log = nullptr;
  void OnTriggerEnter(Collider& other) override {
    GameObject& o = GetGameObject();
    const auto& components = o.Components();
    Component* next = nullptr;
    for (std::size_t i = 0; i + 1 < components.size(); ++i)
      if (components[i] == this) next = components[i + 1];
    switch (mode) {
      case Mode::None: break;
      case Mode::RemoveNext: GetWorld().DestroyImmediate(*next); break;
      case Mode::DisableNext: next->SetEnabled(false); break;
      case Mode::AddRecorder: {
        auto& r = o.AddComponent<Recorder>();
        r.log = log;
        r.label = "/added";
        break;
      }
      case Mode::RemoveOwnCollider: GetWorld().DestroyImmediate(*o.GetComponent<Collider>()); break;
      case Mode::RemoveOther: GetWorld().DestroyImmediate(other.GetGameObject()); break;
    }
    mode = Mode::None;
  }
};

TEST(TriggerTest, CallbacksThatChangeTheirOwnObject) {
  using Mode = Meddler::Mode;
  struct Case {
    const char* what;
    Mode mode;
    std::vector<std::string> firstStep, secondStep;  // self:kind:other
  };
  const std::vector<Case> cases = {
      {"nothing changes: the game's own collider class is called like any component",
       Mode::None,
       {"Zone/box:E:Mover", "Zone:E:Mover", "Mover:E:Zone"},
       {"Zone:S:Mover", "Mover:S:Zone"}},
      {"the next component is destroyed at once",
       Mode::RemoveNext,
       {"Zone/box:E:Mover", "Mover:E:Zone"},
       {"Mover:S:Zone"}},
      {"the next component is disabled", Mode::DisableNext, {"Zone/box:E:Mover", "Mover:E:Zone"}, {"Mover:S:Zone"}},
      {"a component added now hears from the next step on",
       Mode::AddRecorder,
       {"Zone/box:E:Mover", "Zone:E:Mover", "Mover:E:Zone"},
       {"Zone:S:Mover", "Zone/added:S:Mover", "Mover:S:Zone"}},
      {"its own collider is destroyed at once: the rest of the pair is skipped",
       Mode::RemoveOwnCollider,
       {"Zone/box:E:Mover"},
       {}},
      {"the other side is destroyed at once: the rest of the pair is skipped",
       Mode::RemoveOther,
       {"Zone/box:E:Mover"},
       {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    World w;
    std::vector<Call> log;
    GameObject& zone = w.CreateObject("Zone");
    auto& box = zone.AddComponent<TouchBox>();
    box.isTrigger = true;
    box.size = glm::vec3(2);
    box.log = &log;
    auto& meddler = zone.AddComponent<Meddler>();
    meddler.mode = k.mode;
    meddler.log = &log;
    zone.AddComponent<Recorder>().log = &log;
    MakeBody(w, log, "Mover", {0.5f, 0, 0}, Shape::Sphere, 0.5f, false);
    for (const std::vector<std::string>* expected : {&k.firstStep, &k.secondStep}) {
      log.clear();
      w.Step(kStep);
      std::vector<std::string> seen;
      for (const Call& c : log) seen.push_back(c.self + ":" + c.kind + ":" + c.other);
      EXPECT_EQ(seen, *expected);
    }
    EXPECT_EQ(w.FailureCount(), 0u);
  }
}

// A watcher that only wants to hear of arrivals, and a subclass of it that wants stays as well.
class ArrivalWatcher : public Component {
 public:
  std::vector<Call>* log = nullptr;
  std::string label;
  void OnTriggerEnter(Collider& o) override { Add('E', o); }

 protected:
  void Add(char kind, Collider& o) {
    log->push_back({kind, GetGameObject().name + label, o.GetGameObject().name, &o, -1, -1});
  }
};

class StayWatcher : public ArrivalWatcher {
 public:
  void OnTriggerStay(Collider& o) override { Add('S', o); }
};

static_assert(detail::HookMaskOf<ArrivalWatcher>() == detail::kHookTriggerEnter);
static_assert(detail::HookMaskOf<StayWatcher>() == (detail::kHookTriggerEnter | detail::kHookTriggerStay));
static_assert(detail::HookMaskOf<Recorder>() ==
              (detail::kHookTriggerEnter | detail::kHookTriggerStay | detail::kHookTriggerExit));

// Delivery passes over a class that keeps the empty callback for an event, but a subclass that
// overrides it, or a copy of such an object, is called in its place in the component order.
TEST(TriggerTest, EachEventReachesTheClassesThatOverrideIt) {
  struct Case {
    const char* what;
    bool cloned;
  };
  for (const Case& k : std::vector<Case>{{"as made", false}, {"a copy of it", true}}) {
    SCOPED_TRACE(k.what);
    World w;
    std::vector<Call> log;
    GameObject& made = w.CreateObject("Zone");
    made.GetTransform().SetPosition({0, 0, 0});
    AddCollider(made, Shape::Box, 2, true);
    auto& base = made.AddComponent<ArrivalWatcher>();
    base.log = &log;
    base.label = "/base";
    auto& derived = made.AddComponent<StayWatcher>();
    derived.log = &log;
    derived.label = "/derived";
    made.AddComponent<Recorder>().log = &log;
    GameObject* zone = &made;
    if (k.cloned) {
      zone = &w.Instantiate(made);
      zone->name = "Zone";
      w.DestroyImmediate(made);
    }
    GameObject& mover = MakeBody(w, log, "Mover", {5, 0, 0}, Shape::Sphere, 0.5f, false);
    const std::vector<std::pair<float, std::vector<std::string>>> steps = {
        {0.5f, {"Zone/base:E:Mover", "Zone/derived:E:Mover", "Zone:E:Mover", "Mover:E:Zone"}},
        {0.6f, {"Zone/derived:S:Mover", "Zone:S:Mover", "Mover:S:Zone"}},
        {5.0f, {"Zone:X:Mover", "Mover:X:Zone"}},
    };
    w.Step(kStep);
    for (const auto& [x, expected] : steps) {
      log.clear();
      mover.GetTransform().SetPosition({x, 0, 0});
      w.Step(kStep);
      std::vector<std::string> seen;
      for (const Call& c : log) seen.push_back(c.self + ":" + c.kind + ":" + c.other);
      EXPECT_EQ(seen, expected) << "mover at x = " << x;
    }
    EXPECT_EQ(w.FailureCount(), 0u);
  }
}

TEST(TriggerTest, TurnedBoxOnlyEntersWhenTheVolumesMeet) {
  // A 2 x 2 box turned 45 degrees about y: its bounds reach 1.41 along x and z, its corners do not
  // reach the diagonal point (1.1, 0, 1.1).
  for (Shape moverShape : {Shape::Sphere, Shape::Box}) {
    SCOPED_TRACE(moverShape == Shape::Box ? "box" : "sphere");
    World w;
    std::vector<Call> log;
    GameObject& zone = MakeBody(w, log, "Zone", {0, 0, 0}, Shape::Box, 2, true);
    zone.GetTransform().SetEulerAngles({0, 45, 0});
    GameObject& mover =
        MakeBody(w, log, "Mover", {1.1f, 0, 1.1f}, moverShape, moverShape == Shape::Box ? 0.4f : 0.2f, false);
    const Aabb a = zone.GetComponent<Collider>()->WorldBounds();
    const Aabb b = mover.GetComponent<Collider>()->WorldBounds();
    ASSERT_TRUE(Overlaps(a, b));
    for (int i = 0; i < 3; ++i) w.Step(kStep);
    EXPECT_TRUE(log.empty()) << Kinds(log);
    mover.GetTransform().SetPosition({0.6f, 0, 0.6f});
    w.Step(kStep);
    EXPECT_EQ(KindFor(log, "Zone"), 'E');
  }
}

TEST(TriggerTest, TemplatesAreInertAndTheirCopiesReport) {
  World w;
  std::vector<Call> log;
  MakeBody(w, log, "Zone", {0, 0, 0}, Shape::Box, 2, true);
  GameObject& templ = w.CreateTemplate("Package");
  AddCollider(templ, Shape::Sphere, 0.5f, false);
  templ.AddComponent<Recorder>().log = &log;
  w.Step(kStep);
  EXPECT_TRUE(log.empty()) << Kinds(log);
  GameObject& copy = w.Instantiate(templ, {0.5f, 0, 0}, glm::quat(1, 0, 0, 0));
  w.Step(kStep);
  ASSERT_EQ(log.size(), 2u) << Kinds(log);
  EXPECT_EQ(log[0].otherCollider, copy.GetComponent<Collider>());
  EXPECT_EQ(log[1].self, "Package(Clone)");
}

TEST(TriggerTest, OverlapSphereAndDump) {
  World w;
  std::vector<Call> log;
  GameObject& box = MakeBody(w, log, "Box", {0, 0, 0}, Shape::Box, 2, false);
  GameObject& ball = MakeBody(w, log, "Ball", {3, 0, 0}, Shape::Sphere, 0.5f, true);
  GameObject& off = MakeBody(w, log, "Off", {0, 0, 0}, Shape::Box, 2, true);
  off.GetComponent<Collider>()->SetEnabled(false);
  auto& triggers = w.GetSystem<TriggerSystem>();
  EXPECT_EQ(triggers.OverlapSphere({0, 0, 0}, 0.5f), std::vector<Collider*>{box.GetComponent<Collider>()});
  // Reaches the ball's surface exactly: touching counts.
  EXPECT_EQ(triggers.OverlapSphere({0, 0, 0}, 2.5f),
            (std::vector<Collider*>{box.GetComponent<Collider>(), ball.GetComponent<Collider>()}));
  EXPECT_TRUE(triggers.OverlapSphere({0, 5, 0}, 1).empty());

  nlohmann::json boxDump, ballDump;
  box.GetComponent<Collider>()->Dump(boxDump);
  ball.GetComponent<Collider>()->Dump(ballDump);
  EXPECT_EQ(boxDump, nlohmann::json::parse(R"({"isTrigger":false,"center":[0,0,0],"size":[2,2,2]})"));
  EXPECT_EQ(ballDump, nlohmann::json::parse(R"({"isTrigger":true,"center":[0,0,0],"radius":0.5})"));
}

// Scenes of many colliders, stepped while things move, turn, grow, switch off and on and change
// kind; every step's calls must be what checking every pair gives.
// A box that moves with its object is kept from step to step, not worked out afresh. Placed where
// the last float of movement decides whether it touches a trigger, it must still be reported
// exactly as a fresh test of the two WorldShape()s says, on a root, a root's child or deeper, and
// as the root slides, turns and slides again.
TEST(TriggerTest, MovingBoxesTouchExactlyWhereTheirWorldShapeDoes) {
  struct Case {
    const char* what;
    int depth;  // 0: the box is on the root; 1: on its child; 2: on a grandchild
    glm::vec3 rootScale;
    float rootTurn;  // degrees about y
  };
  const std::vector<Case> cases = {
      {"box on a root", 0, glm::vec3(1.0f), 0.0f},
      {"box on a turned, scaled root", 0, glm::vec3(1.3f, 0.7f, 1.1f), 37.0f},
      {"box on a child of a turned root", 1, glm::vec3(1.0f), 23.0f},
      {"box on a child of a scaled root", 1, glm::vec3(0.9f, 1.2f, 1.7f), 61.0f},
      {"box on a grandchild", 2, glm::vec3(1.1f), 13.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    World w;
    std::vector<Call> log;
    GameObject& trigger = MakeBody(w, log, "Trigger", {0, 0, 0}, Shape::Box, 2.0f, true);
    trigger.GetTransform().SetEulerAngles({0, 10, 0});
    GameObject& root = w.CreateObject("Root");
    root.GetTransform().SetLocalScale(k.rootScale);
    root.GetTransform().SetEulerAngles({0, k.rootTurn, 0});
    GameObject* holder = &root;
    for (int d = 0; d < k.depth; ++d) {
      holder = &w.CreateObject("Child" + std::to_string(d), &holder->GetTransform());
      holder->GetTransform().SetLocalPosition({0.1f, 0.3f, -0.2f});
      holder->GetTransform().SetLocalEulerAngles({0, 7.0f, 0});
    }
    auto& box = holder->AddComponent<BoxCollider>();
    box.size = {1.4f, 1.8f, 2.4f};
    box.center = {0, 0.9f, 0.05f};
    Transform& rt = root.GetTransform();
    // As the system decides it: bounds first, then the exact test with the volume whose bounds
    // start further left first (ties: the older one), since the rounding of a touch can depend
    // on that order.
    auto freshTest = [&] {
      const ColliderShape a = trigger.GetComponent<Collider>()->WorldShape(), b = box.WorldShape();
      if (!Overlaps(Bounds(a), Bounds(b))) return false;
      return Bounds(b).min.x < Bounds(a).min.x ? Overlaps(b, a) : Overlaps(a, b);
    };
    auto touches = [&](float x) {
      rt.SetPosition({x, 0.2f, 0.3f});
      return freshTest();
    };
    // The last x (coming from inside) at which the fresh shapes still touch.
    float in = 0.0f, out = 10.0f;
    ASSERT_TRUE(touches(in));
    ASSERT_FALSE(touches(out));
    for (;;) {
      const float mid = in + (out - in) / 2;
      if (mid == in || mid == out) break;
      (touches(mid) ? in : out) = mid;
    }
    const float edge = in, past = out;
    const glm::quat turned = math::Euler({0, k.rootTurn + 5.0f, 0}), straight = rt.GetRotation();
    // Slide across the edge, turn away and back (the same bits again), slide again.
    const std::vector<std::pair<float, glm::quat>> steps = {
        {0.0f, straight}, {edge, straight}, {past, straight}, {edge, straight},  {edge, turned},   {edge, straight},
        {past, straight}, {past, turned},   {edge, straight}, {-3.0f, straight}, {past, straight}, {edge, straight}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
      rt.SetPosition({steps[i].first, 0.2f, 0.3f});
      rt.SetRotation(steps[i].second);
      const bool expected = freshTest();
      w.Step(kStep);
      EXPECT_EQ(w.GetSystem<TriggerSystem>().PairCount(), expected ? 1 : 0) << "step " << i;
    }
  }
}

TEST(TriggerTest, ManyCollidersGiveTheSameEventsAsCheckingEveryPair) {
  struct Case {
    const char* what;
    int still, moving;
    int stillTriggerOneIn;   // a still collider is a trigger one time in this many
    int movingTriggerOutOf;  // ... a moving one this many times in ten
    float speed;             // most a moving collider goes per step along x and z
    int turnOneIn;           // per moving collider and step, a chance to turn (0: never)
    int changeOneIn;         // per step, a chance of some other change (0: never)
    int minEnters;           // what the run must have seen to check what it claims
    int silentOneIn;         // a body hears no trigger callbacks one time in this many (0: never)
  };
  const std::vector<Case> cases = {
      {"mostly still, some moving triggers", 300, 10, 3, 7, 0.4f, 0, 4, 100, 0},
      {"few still triggers, fast plain colliders that turn", 20, 40, 1, 0, 3.0f, 3, 3, 100, 0},
      {"many still triggers, plain colliders crossing them", 150, 30, 1, 0, 1.5f, 5, 3, 100, 0},
      // A pile of pickups that only a few bodies listen for; listeners come and go.
      {"mostly silent triggers, a few listeners", 200, 20, 1, 10, 1.0f, 0, 2, 100, 1},
      {"half the bodies silent", 150, 30, 2, 5, 1.0f, 4, 2, 100, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    WorldConfig config;
    config.seed = 7;
    World w(config);
    Random& rnd = w.random();
    std::vector<Call> log;
    struct Body {
      GameObject* object;
      Collider* collider;
      glm::vec3 velocity{0};
      bool listens = true;
    };
    std::vector<Body> bodies;
    auto add = [&](bool moving) {
      const int index = static_cast<int>(bodies.size());
      const glm::vec3 pos(rnd.Range(-20.0f, 20.0f), rnd.Range(-1.0f, 1.0f), rnd.Range(-20.0f, 20.0f));
      const Shape shape = rnd.Range(0, 2) == 0 ? Shape::Box : Shape::Sphere;
      const bool trigger = moving ? rnd.Range(0, 10) < k.movingTriggerOutOf : rnd.Range(0, k.stillTriggerOneIn) == 0;
      GameObject& o = MakeBody(w, log, "Body" + std::to_string(index), pos, shape, rnd.Range(0.5f, 2.5f), trigger);
      o.GetTransform().SetEulerAngles({rnd.Range(0.0f, 90.0f), rnd.Range(0.0f, 360.0f), 0});
      o.GetComponent<Recorder>()->index = index;
      Body b{&o, o.GetComponent<Collider>()};
      if (k.silentOneIn > 0 && rnd.Range(0, k.silentOneIn) == 0) {
        w.DestroyImmediate(*o.GetComponent<Recorder>());
        b.listens = false;
      }
      if (moving) b.velocity = {rnd.Range(-k.speed, k.speed), 0, rnd.Range(-k.speed, k.speed)};
      bodies.push_back(b);
    };
    for (int i = 0; i < k.still; ++i) add(false);
    for (int i = 0; i < k.moving; ++i) add(true);

    std::set<std::pair<int, int>> last;
    int entersSeen = 0, dropsSeen = 0;
    const int n = static_cast<int>(bodies.size());
    for (int step = 0; step < 300; ++step) {
      for (Body& b : bodies) {
        if (b.velocity == glm::vec3(0)) continue;
        Transform& t = b.object->GetTransform();
        glm::vec3 p = t.GetPosition() + b.velocity;
        for (int axis : {0, 2})
          if (std::abs(p[axis]) > 21) b.velocity[axis] = -b.velocity[axis];
        t.SetPosition(p);
        if (k.turnOneIn > 0 && rnd.Range(0, k.turnOneIn) == 0)
          t.SetEulerAngles(t.GetEulerAngles() + glm::vec3(0, rnd.Range(-30.0f, 30.0f), 0));
      }
      // Now and then something switches off or back on, or changes size, place or kind.
      if (k.changeOneIn > 0 && rnd.Range(0, k.changeOneIn) == 0) {
        Body& b = bodies.at(static_cast<std::size_t>(rnd.Range(0, n)));
        switch (rnd.Range(0, k.silentOneIn > 0 ? 8 : 6)) {
          case 0: b.collider->SetEnabled(!b.collider->IsEnabled()); break;
          case 1: b.object->SetActive(!b.object->IsActiveSelf()); break;
          case 2: b.collider->isTrigger = !b.collider->isTrigger; break;
          case 3: b.collider->center = {rnd.Range(-1.0f, 1.0f), 0, rnd.Range(-1.0f, 1.0f)}; break;
          case 4: b.object->GetTransform().SetLocalScale(glm::vec3(rnd.Range(0.5f, 2.0f))); break;
          case 5:  // even a still one may be carried off elsewhere
            b.object->GetTransform().SetPosition({rnd.Range(-20.0f, 20.0f), 0, rnd.Range(-20.0f, 20.0f)});
            break;
          default:  // its listener leaves, or one joins
            if (b.listens) {
              w.DestroyImmediate(*b.object->GetComponent<Recorder>());
            } else {
              auto& r = b.object->AddComponent<Recorder>();
              r.log = &log;
              r.index = static_cast<int>(&b - bodies.data());
            }
            b.listens = !b.listens;
        }
      }

      auto candidate = [&](int i) { return bodies[static_cast<std::size_t>(i)].collider->IsActiveAndEnabled(); };
      std::vector<ColliderShape> shapes;
      for (const Body& b : bodies) shapes.push_back(b.collider->WorldShape());
      std::set<std::pair<int, int>> now;
      for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
          const auto& a = bodies[static_cast<std::size_t>(i)];
          const auto& b = bodies[static_cast<std::size_t>(j)];
          if (candidate(i) && candidate(j) && (a.collider->isTrigger || b.collider->isTrigger) &&
              (a.listens || b.listens) &&
              Overlaps(shapes[static_cast<std::size_t>(i)], shapes[static_cast<std::size_t>(j)]))
            now.insert({i, j});
        }
      std::vector<std::tuple<char, int, int>> expected;
      auto both = [&](char kind, std::pair<int, int> p) {
        if (bodies[static_cast<std::size_t>(p.first)].listens) expected.emplace_back(kind, p.first, p.second);
        if (bodies[static_cast<std::size_t>(p.second)].listens) expected.emplace_back(kind, p.second, p.first);
      };
      for (auto p : now)
        if (!last.count(p)) both('E', p), ++entersSeen;
      for (auto p : now)
        if (last.count(p)) both('S', p);
      for (auto p : last)
        if (!now.count(p)) {
          if (candidate(p.first) && candidate(p.second))
            both('X', p);
          else
            ++dropsSeen;
        }
      last = now;

      log.clear();
      w.Step(kStep);
      std::vector<std::tuple<char, int, int>> got;
      // The other side may have no recorder to give its index: it is found by its collider.
      auto indexOf = [&](const Collider* c) {
        for (int i = 0; i < n; ++i)
          if (bodies[static_cast<std::size_t>(i)].collider == c) return i;
        return -1;
      };
      for (const Call& c : log) got.emplace_back(c.kind, c.selfIndex, indexOf(c.otherCollider));
      ASSERT_EQ(got, expected) << "step " << step;
      ASSERT_EQ(w.GetSystem<TriggerSystem>().PairCount(), static_cast<int>(now.size()));
    }
    // The run must have exercised what it claims to check.
    EXPECT_GT(entersSeen, k.minEnters);
    EXPECT_GT(dropsSeen, 0);
  }
}

}  // namespace
