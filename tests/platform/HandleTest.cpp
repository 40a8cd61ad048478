// Tests for handles (Ref<T>) and destruction: deferred and delayed Destroy, DestroyImmediate,
// removing one component, slot reuse, and what using a dead handle does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"

namespace {

using namespace engine;
using Log = std::vector<std::string>;
constexpr float kFrame = 1.0f / 60;

class Part : public Component {
 public:
  // May stay null: the hooks then record nothing, which suits tests that only need some component
  // to be there.
  Log* log = nullptr;
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }
  // Reads the object's name from within OnDisable and OnDestroy, so the object must still be
  // usable while its component's last hooks run.
  void Add(const char* hook) {
    if (log) log->push_back(GetGameObject().name + "." + hook);
  }
};
// Unrelated to Part, so it can show that a cast between the two fails and that removing one leaves
// the other.
class Other : public Component {};

// Destroys `target` in its Update; `watch` then reports in LateUpdate whether the target still resolves.
class Killer : public Component {
 public:
  Ref<GameObject> target;
  // Written again every frame. The value that matters is the one from the frame of the Destroy
  // call, so it has to be read after the first step.
  bool validInLateUpdate = false;
  bool fired = false;
  void Update() override {
    // The target is gone from the second frame on, so the destruction is requested in one frame
    // only.
    if (fired) return;
    fired = true;
    GetWorld().Destroy(target);
    GetWorld().Destroy(target);  // twice in a frame is harmless
  }
  void LateUpdate() override { validInLateUpdate = target.Valid(); }
};

using Named = std::vector<std::pair<const char*, Ref<Object>>>;

TEST(HandleTest, DestroyTakesEffectAtTheEndOfTheFrameForTheWholeHierarchy) {
  World w;
  GameObject& root = w.CreateObject("root");
  GameObject& child = w.CreateObject("child", &root.GetTransform());
  GameObject& grandchild = w.CreateObject("grandchild", &child.GetTransform());
  Part& rootPart = root.AddComponent<Part>();
  Part& childPart = child.AddComponent<Part>();
  Killer& killer = w.CreateObject("killer").AddComponent<Killer>();
  killer.target = root;
  // Handles of different types are held as Ref<Object>, so one loop can check objects, transforms
  // and components. They cover all three levels, though only the root is passed to Destroy.
  const Named refs = {
      {"root", Ref<GameObject>(root)},      {"root transform", Ref<Transform>(root.GetTransform())},
      {"root part", Ref<Part>(rootPart)},   {"child", Ref<GameObject>(child)},
      {"child part", Ref<Part>(childPart)}, {"grandchild transform", Ref<Transform>(grandchild.GetTransform())}};

  w.Step(kFrame);
  EXPECT_TRUE(killer.validInLateUpdate) << "Destroy is deferred: the target lives until the frame ends";
  // A dead handle must look empty whichever way it is asked: comparison with null, Valid(),
  // conversion to bool or Get().
  for (const auto& [name, ref] : refs) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_FALSE(ref.Valid());
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
  }
  // The killer's own object is the one root left.
  EXPECT_EQ(w.RootObjects().size(), 1u);
  EXPECT_EQ(w.ObjectCount(), 1u) << "the memory is released in the same frame";
}

TEST(HandleTest, DelayedDestroyWaitsForItsGameTime) {
  enum class What { Object, ObjectByRef, Component };
  struct Case {
    const char* name;
    What what;
  };
  for (const Case& tc : {Case{"object", What::Object}, Case{"object by handle", What::ObjectByRef},
                         Case{"component", What::Component}}) {
    SCOPED_TRACE(tc.name);
    World w;
    GameObject& o = w.CreateObject("o");
    Part& p = o.AddComponent<Part>();
    Ref<GameObject> obj(o);
    Ref<Part> part(p);
    // Covers the three forms of Destroy that take a delay: by object, by handle and by component.
    switch (tc.what) {
      case What::Object: w.Destroy(o, 1.0f); break;
      case What::ObjectByRef: w.Destroy(obj, 1.0f); break;
      case What::Component: w.Destroy(p, 1.0f); break;
    }
    w.Step(0.5f);
    w.Step(0.49f);  // 0.99 s
    EXPECT_TRUE(part.Valid());
    // Brings game time to 1.01 s, past the delay of 1 s. The check before it, at 0.99 s, shows
    // that the delay is not cut short.
    w.Step(0.02f);
    EXPECT_TRUE(part == nullptr);
    // Destroying the component must leave its object alive, so the object's handle empties only in
    // the other two cases.
    EXPECT_EQ(obj == nullptr, tc.what != What::Component);
  }
}

TEST(HandleTest, ReusedSlotsDoNotReviveOldHandles) {
  World w;
  GameObject& o = w.CreateObject("old");
  Ref<GameObject> old(o);
  Ref<Part> oldPart(o.AddComponent<Part>());
  // Kept as a plain id so that the old index and generation can be compared after the object is
  // gone.
  const ObjectId oldId = old.Id();
  w.Destroy(o);
  w.Step(kFrame);

  bool slotReused = false;
  // The new objects are all kept alive, so each round has to take further slots until one of the
  // objects lands on the old index.
  for (int i = 0; i < 1000; ++i) {
    GameObject& n = w.CreateObject("new" + std::to_string(i));
    n.AddComponent<Part>();
    if (n.Id().index == oldId.index) {
      slotReused = true;
      // The index alone cannot tell the two objects apart; the changed generation is what keeps
      // the old handle from resolving to the newcomer.
      EXPECT_NE(n.Id().generation, oldId.generation);
      EXPECT_FALSE(old == Ref<GameObject>(n));
    }
  }
  EXPECT_TRUE(slotReused) << "freed slots are handed out again";
  EXPECT_TRUE(old == nullptr);
  EXPECT_TRUE(oldPart == nullptr);
  EXPECT_EQ(w.ObjectCount(), 1000u);
}

TEST(HandleTest, MadeUpIdsResolveToNothing) {
  World w;
  GameObject& o = w.CreateObject("live");
  const ObjectId live = o.Id();
  ASSERT_EQ(ObjectDB::Resolve(live), &o);
  struct Case {
    const char* what;
    ObjectId id;
  };
  // Each id differs from the live one in its index, its generation or both. Resolve has to match
  // both parts: the right index with a generation one off, in either direction, must find nothing.
  const Case cases[] = {
      {"null id", ObjectId{}},
      {"slot 0 with a generation", ObjectId{0, 1}},
      {"older generation", ObjectId{live.index, live.generation - 1}},
      {"next generation", ObjectId{live.index, live.generation + 1}},
      {"index far beyond the table", ObjectId{0x7FFFFFF0u, 1}},
      // High bits above the table's size: the index wraps onto the live slot, which must not answer.
      {"index aliasing the live slot", ObjectId{live.index | 0x40000000u, live.generation}},
      {"largest index", ObjectId{0xFFFFFFFFu, live.generation}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.what);
    EXPECT_EQ(ObjectDB::Resolve(tc.id), nullptr);
    // Unregister needs the same full match as Resolve. Going by index alone, the wrong-generation
    // ids would free the slot of an object still in use.
    ObjectDB::Unregister(tc.id);  // ignored: the live object keeps its slot
    EXPECT_EQ(ObjectDB::Resolve(live), &o);
  }
}

TEST(HandleTest, UsingADeadOrEmptyHandleThrowsMissingObjectError) {
  World w;
  GameObject& o = w.CreateObject("o");
  Ref<GameObject> obj(o);
  Ref<Transform> tf(o.GetTransform());
  Ref<Part> part(o.AddComponent<Part>());
  w.Destroy(o);
  w.Step(kFrame);
  // Never pointed at anything, unlike the three handles above whose targets have died. Both kinds
  // must fail in the same way.
  Ref<Part> empty;
  const std::vector<std::pair<const char*, std::function<void()>>> uses = {
      {"-> on an object", [&] { (void)obj->name; }},
      {"* on an object", [&] { (void)(*obj).tag; }},
      {"-> on a transform",
       [&] {
         tf->SetPosition({1, 0, 0});
       }},
      {"-> on a component", [&] { (void)part->IsEnabled(); }},
      {"Checked()", [&] { (void)part.Checked(); }},
      {"-> on an empty handle", [&] { (void)empty->IsEnabled(); }}};
  for (const auto& [name, use] : uses) {
    SCOPED_TRACE(name);
    try {
      use();
      ADD_FAILURE() << "no exception";
    } catch (const MissingObjectError& e) {
      // The message has to mention Valid(), the check a caller can make before using a handle that
      // may be dead.
      EXPECT_NE(std::string(e.what()).find("Valid()"), std::string::npos) << e.what();
    }
  }
}

TEST(HandleTest, DestroyImmediateDestroysAtOnce) {
  World w;
  Log log;
  GameObject& root = w.CreateObject("root");
  GameObject& a = w.CreateObject("a", &root.GetTransform());
  GameObject& b = w.CreateObject("b", &a.GetTransform());
  GameObject& sibling = w.CreateObject("sibling", &root.GetTransform());
  for (GameObject* o : {&a, &b}) o->AddComponent<Part>().log = &log;
  // Taken before the destruction, because the references a and b must not be used after it.
  Ref<GameObject> ra(a), rb(b);
  w.DestroyImmediate(a);
  EXPECT_EQ(log, (Log{"b.OnDisable", "b.OnDestroy", "a.OnDisable", "a.OnDestroy"})) << "children before parents";
  EXPECT_TRUE(ra == nullptr);
  EXPECT_TRUE(rb == nullptr);
  // The parent's child list is updated at once too, so the sibling moves from index 1 to 0 without
  // waiting for a frame.
  ASSERT_EQ(root.GetTransform().ChildCount(), 1);
  EXPECT_EQ(&root.Child(0), &sibling);
  // Root and sibling. The count covers game objects only, not their transforms or components.
  EXPECT_EQ(w.ObjectCount(), 2u);
  w.Step(kFrame);  // nothing left to do for the frame's destroy phase
  EXPECT_EQ(w.ObjectCount(), 2u);
}

// DestroyImmediate is meant for tools, but game code calling it from a callback must not pull the
// frame's lists or the running component out from under the engine.
TEST(HandleTest, DestroyImmediateInsideCallbacksIsSafe) {
  // The order matters: the value is used as an index into the table of expected object counts at
  // the end of the test.
  enum class Victim { Self, Other, OtherComponent, Parent };
  struct Wrecker : Component {
    Victim victim = Victim::Self;
    Ref<GameObject> other;
    Ref<Component> otherComponent;
    int updates = 0;
    bool wrecked = false;
    void Update() override {
      ++updates;
      if (wrecked) return;
      // Set before the destruction, so the Wrecker acts once. When it survives into the second
      // frame, the other handles may be dead and using them would throw.
      wrecked = true;
      World& w = GetWorld();
      switch (victim) {
        case Victim::Self: w.DestroyImmediate(GetGameObject()); break;
        case Victim::Other: w.DestroyImmediate(*other); break;
        case Victim::OtherComponent: w.DestroyImmediate(*otherComponent); break;
        case Victim::Parent: w.DestroyImmediate(GetTransform().GetParent()->GetGameObject()); break;
      }
      updates += 100;  // still running on live memory
    }
  };
  struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
  };
  struct Case {
    const char* name;
    Victim victim;
  };
  for (const Case& tc :
       {Case{"itself", Victim::Self}, Case{"an object updated later", Victim::Other},
        Case{"a component updated later", Victim::OtherComponent}, Case{"its own parent", Victim::Parent}}) {
    SCOPED_TRACE(tc.name);
    World w;
    GameObject& parent = w.CreateObject("parent");
    GameObject& o = w.CreateObject("o", &parent.GetTransform());
    Wrecker& wr = o.AddComponent<Wrecker>();
    Ref<Wrecker> wrecker(wr);
    Counter* later[3];
    // Made after the Wrecker, so their updates come later in the frame and the first one is
    // destroyed while the walk has yet to reach it.
    for (Counter*& c : later) c = &w.CreateObject("later").AddComponent<Counter>();
    // The raw pointers may dangle after the first step, so the checks go through handles.
    Ref<Counter> laterRefs[3] = {Ref<Counter>(later[0]), Ref<Counter>(later[1]), Ref<Counter>(later[2])};
    wr.victim = tc.victim;
    wr.other = later[0]->GetGameObject();
    wr.otherComponent = Ref<Counter>(later[0]);
    w.Step(kFrame);
    // The second frame shows that the update lists are still in order after being changed in the
    // middle of a walk.
    w.Step(kFrame);
    const bool wreckerGone = tc.victim == Victim::Self || tc.victim == Victim::Parent;
    EXPECT_EQ(wrecker == nullptr, wreckerGone);
    if (!wreckerGone) {
      // The first frame adds 1 and then 100, the second adds 1. A total of 102 means that Update
      // ran to its end and was called again.
      EXPECT_EQ(wrecker->updates, 102);
    }
    EXPECT_EQ(laterRefs[0] == nullptr, !wreckerGone);
    // Each surviving counter must have run once per frame, neither skipped nor repeated. The first
    // one is left out when it was the victim.
    for (int i = wreckerGone ? 0 : 1; i < 3; ++i) EXPECT_EQ(laterRefs[i]->updates, 2) << i;
    // Five objects exist at the start. Destroying the Wrecker's object or a later one leaves 4,
    // destroying only a component leaves 5, and destroying the parent takes the Wrecker's object
    // along and leaves 3.
    const std::size_t left[] = {4, 4, 5, 3};  // by victim: parent and three counters remain, and so on
    EXPECT_EQ(w.ObjectCount(), left[static_cast<int>(tc.victim)]);
  }
}

TEST(HandleTest, DestroyingAComponentRemovesOnlyIt) {
  // Both ways must end in the same state and run the same hooks; they differ only in when it
  // happens.
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
    World w;
    Log log;
    GameObject& o = w.CreateObject("o");
    Part& p = o.AddComponent<Part>();
    p.log = &log;
    Other& other = o.AddComponent<Other>();
    Ref<Part> part(p);
    Ref<Other> otherRef(other);
    if (immediate) {
      w.DestroyImmediate(p);
    } else {
      w.Destroy(p);
      EXPECT_EQ(o.GetComponent<Part>(), &p) << "still there until the frame ends";
      w.Step(kFrame);
    }
    EXPECT_EQ(log, (Log{"o.OnDisable", "o.OnDestroy"}));
    EXPECT_TRUE(part == nullptr);
    EXPECT_EQ(o.GetComponent<Part>(), nullptr);
    EXPECT_EQ(otherRef.Get(), &other);
    EXPECT_EQ(o.Components().size(), 2u) << "the transform and the other component stay";
    EXPECT_EQ(w.Find("o"), &o);
  }
  World w;
  GameObject& o = w.CreateObject("o");
  // A transform cannot be removed from its object on its own. The request is refused at the call,
  // also in the deferred form, instead of failing when the frame ends.
  EXPECT_THROW(w.Destroy(o.GetTransform()), std::invalid_argument);
  EXPECT_THROW(w.DestroyImmediate(o.GetTransform()), std::invalid_argument);
}

TEST(HandleTest, HandlesCompareByTargetAndCastWithChecks) {
  World w;
  GameObject& a = w.CreateObject("a");
  GameObject& b = w.CreateObject("b");
  Part& part = a.AddComponent<Part>();
  // A handle can be made from a reference or from a pointer; both must give equal handles for the
  // same object.
  Ref<GameObject> ra(a), ra2(&a), rb(b);
  EXPECT_TRUE(ra == ra2);
  EXPECT_FALSE(ra == rb);
  EXPECT_TRUE(ra == &a);
  EXPECT_FALSE(ra == nullptr);
  EXPECT_TRUE(Ref<GameObject>() == nullptr);
  EXPECT_TRUE(Ref<GameObject>(nullptr) == Ref<GameObject>());

  // Widening to the base class needs no cast, while going back takes RefCast, which checks the
  // real type of the target.
  Ref<Component> base = Ref<Part>(part);
  EXPECT_EQ(RefCast<Part>(base).Get(), &part);
  EXPECT_TRUE(RefCast<Other>(base) == nullptr) << "a cast to another class gives an empty handle";

  w.DestroyImmediate(a);
  w.DestroyImmediate(b);
  // Comparison goes by what the handles resolve to now, not by the ids they store. These two named
  // different objects and become equal once both are dead.
  EXPECT_TRUE(ra == rb) << "two dead handles are both empty";
  EXPECT_TRUE(ra == static_cast<GameObject*>(nullptr));
  EXPECT_TRUE(RefCast<Part>(base) == nullptr);
}

// Memory of destroyed objects is used again for new ones: what is made there must start as new.
TEST(HandleTest, ObjectsMadeWhereDestroyedOnesWereStartFresh) {
  World w;
  // ObjectDB is shared by all worlds and also counts transforms and components, so the test
  // compares against a starting value instead of expecting an absolute number.
  const std::size_t liveBefore = ObjectDB::LiveCount();
  GameObject& tmpl = w.CreateTemplate("Crate");
  w.CreateObject("Lid", &tmpl.GetTransform()).AddComponent<Part>();
  std::vector<Ref<GameObject>> oldObjects;
  std::vector<Ref<Transform>> oldTransforms;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // These handles come from the round before, so the first round has none to check. They are
    // tested before new objects are made and then cleared.
    for (const auto& r : oldObjects) EXPECT_TRUE(r == nullptr);
    for (const auto& r : oldTransforms) EXPECT_TRUE(r == nullptr);
    oldObjects.clear();
    oldTransforms.clear();
    for (int i = 0; i < 40; ++i) {
      GameObject& root = w.CreateObject("Root");
      Transform& t = root.GetTransform();
      EXPECT_EQ(&t.GetGameObject(), &root);
      // From here to the component count, a new object must show default state, although the
      // objects of earlier rounds were given a position and a child.
      EXPECT_EQ(t.GetParent(), nullptr);
      EXPECT_EQ(t.ChildCount(), 0);
      EXPECT_EQ(t.GetLocalPosition(), glm::vec3(0.0f));
      EXPECT_EQ(t.GetLocalScale(), glm::vec3(1.0f));
      EXPECT_EQ(root.tag, "Untagged");
      EXPECT_EQ(root.Components().size(), 1u);
      // Leaves a value that is not the default, so a later object built in the same memory would
      // reveal a position that was not reset.
      t.SetLocalPosition({1.0f, 2.0f, float(i)});
      GameObject& copy = w.Instantiate(tmpl, &t);
      EXPECT_EQ(copy.GetTransform().GetParent(), &t);
      // The template and its lid sit at their defaults, so the lid's world position equals the
      // root's. A stale parent or cached position would break the match.
      EXPECT_EQ(copy.Child("Lid").GetTransform().GetPosition(), glm::vec3(1.0f, 2.0f, float(i)));
      EXPECT_NE(copy.Child("Lid").GetComponent<Part>(), nullptr);
      oldObjects.emplace_back(root);
      oldTransforms.emplace_back(copy.Child("Lid").GetTransform());
      // Deferred, so all 40 roots with their copies exist side by side until the step below
      // releases them together.
      w.Destroy(root);
    }
    w.Step(kFrame);
    EXPECT_EQ(w.ObjectCount(), 2u) << "only the template is left";
  }
  EXPECT_EQ(ObjectDB::LiveCount(), liveBefore + 5) << "template, child, their transforms and the part";
}

// Components leaving the per-frame lists, a few or many at a time, from anywhere in them: the rest
// keep running, in the order they were added.
TEST(HandleTest, DestroyedComponentsLeaveTheFrameWalkAndTheRestKeepTheirOrder) {
  class Ticker : public Component {
   public:
    std::vector<int>* seen = nullptr;
    int number = 0;
    void Update() override { seen->push_back(number); }
  };
  struct Case {
    const char* name;
    // Positions in the order of creation, which are also the numbers the tickers report.
    std::vector<int> doomed;
  };
  const std::vector<Case> cases = {
      {"the last one", {19}},
      {"the first one", {0}},
      {"a few apart", {3, 11, 17}},
      {"a few side by side", {7, 8, 9}},
      {"more than a few", {0, 1, 2, 4, 5, 6, 10, 12, 13, 15, 18}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    World w;
    std::vector<int> seen;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 20; ++i) {
      auto& t = w.CreateObject("t" + std::to_string(i)).AddComponent<Ticker>();
      t.seen = &seen;
      t.number = i;
      tickers.push_back(&t);
    }
    w.Step(kFrame);
    // The pointers are used only before the step that carries out the destruction; nothing reads
    // the doomed ones afterwards.
    for (int i : tc.doomed) w.Destroy(*tickers[static_cast<std::size_t>(i)]);
    w.Step(kFrame);
    // The doomed tickers may still run in the frame that removes them, so its record is dropped
    // and only the next full frame is compared.
    seen.clear();
    w.Step(kFrame);
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i)
      if (std::find(tc.doomed.begin(), tc.doomed.end(), i) == tc.doomed.end()) expected.push_back(i);
    // Order counts as well as membership. Filling the gap at 3 with the last ticker would give 0,
    // 1, 2, 19 and fail, although the right tickers ran.
    EXPECT_EQ(seen, expected);
  }
}

}  // namespace
